/*
 * Walks the object tree under each scene root that has a Canvas and writes the buttons a touch
 * would reach as JSON text. Entries gather in a list of their own, parents before children, and
 * join the answer once the walk is over. Without the UI or app service the answer keeps its shape,
 * with no buttons in it.
 */
#include "platform/app/WebControls.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiService.h"

namespace cr {

namespace {

// Shown, interactable and not covered at its middle: what a finger there would reach.
bool pressable(const GameObject& object, const Button& button, const UiService& ui) {
    if (!button.enabled() || !button.interactable) {
        return false;
    }
    const ScreenRect rect = ui.rectOf(object);
    return rect.width > 0 && rect.height > 0 && ui.receiverAt(rect.center()) == &object;
}

}  // namespace

std::string describePressableButtons(Engine& engine) {
    nlohmann::json list = nlohmann::json::array();
    auto* ui = engine.find<UiService>();
    auto* app = engine.find<App>();
    auto* scenes = engine.find<SceneManager>();
    nlohmann::json answer = {{"scene", scenes ? scenes->currentName() : ""}, {"buttons", list}};
    if (ui == nullptr || app == nullptr) {
        return answer.dump();
    }
    const float height = static_cast<float>(app->screenSize().height);
    std::function<void(const GameObject&)> walk = [&](const GameObject& object) {
        if (!object.activeInHierarchy()) {
            // Objects below an inactive one are inactive in the hierarchy too, so the whole branch
            // is left out.
            return;
        }
        if (const Button* button = object.getComponent<Button>();
            button != nullptr && pressable(object, *button, *ui)) {
            nlohmann::json texts = nlohmann::json::array();
            for (const UiCall& call : button->onClick) {
                // Calls with another kind of argument are passed over, so a button's texts can be
                // fewer than its calls, or none.
                if (const auto* text = std::get_if<std::string>(&call.argument)) {
                    texts.push_back(*text);
                }
            }
            const ScreenRect rect = ui->rectOf(object);
            // The UI counts y upwards from the bottom and the page downwards from the top, so y is
            // turned over: with a height of 720, a rect at y 100 that is 50 high gives 720 - 100 -
            // 50 = 570.
            list.push_back({{"name", object.name()},
                            {"parent", object.parent() ? object.parent()->name() : ""},
                            {"texts", texts},
                            {"x", rect.x},
                            {"y", height - rect.y - rect.height},
                            {"width", rect.width},
                            {"height", rect.height}});
        }
        for (const GameObject* child : object.children()) {
            walk(*child);
        }
    };
    for (const GameObject* root : engine.scene().roots()) {
        if (root->getComponent<Canvas>() != nullptr) {
            walk(*root);
        }
    }
    answer["buttons"] = std::move(list);
    return answer.dump();
}

}  // namespace cr
