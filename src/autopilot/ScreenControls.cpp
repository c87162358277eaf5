/*
 * Finds controls by walking the object trees of the scene's canvases and returning the first
 * object that passes a test. Both finders put the name match and the press check into that one
 * test, so a match that cannot be pressed does not end the search. The result pairs the object
 * with its rectangle from the UI service, or is empty when nothing passed.
 */
#include "autopilot/ScreenControls.h"

#include <algorithm>
#include <functional>
#include <string>
#include <variant>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiService.h"

namespace cr {

namespace {

bool clicksWith(const GameObject& object, std::string_view name) {
    const Button* button = object.getComponent<Button>();
    if (button == nullptr) {
        return false;
    }
    return std::any_of(button->onClick.begin(), button->onClick.end(), [&](const UiCall& call) {
        // Null when the argument holds another type, so only text can match.
        const auto* text = std::get_if<std::string>(&call.argument);
        return text != nullptr && *text == name;
    });
}

// Depth first through every shown canvas, in the order the canvas lays them out.
const GameObject* firstShown(const Scene& scene,
                             const std::function<bool(const GameObject&)>& wanted) {
    std::function<const GameObject*(const GameObject&)> walk =
        [&](const GameObject& object) -> const GameObject* {
        // Prunes the whole subtree; the children of a hidden object are not visited.
        if (!object.activeInHierarchy()) {
            return nullptr;
        }
        if (wanted(object)) {
            return &object;
        }
        for (const GameObject* child : object.children()) {
            if (const GameObject* found = walk(*child)) {
                return found;
            }
        }
        return nullptr;
    };
    for (const GameObject* root : scene.roots()) {
        // Only roots are checked for a canvas, so one below a plain root is not searched.
        if (root->getComponent<Canvas>() == nullptr) {
            continue;
        }
        if (const GameObject* found = walk(*root)) {
            return found;
        }
    }
    return nullptr;
}

std::optional<ScreenControl> controlFor(const GameObject* object, const UiService& ui) {
    if (object == nullptr) {
        return std::nullopt;
    }
    return ScreenControl{object, ui.rectOf(*object)};
}

}  // namespace

bool pressable(const GameObject& object, const UiService& ui) {
    if (!object.activeInHierarchy()) {
        return false;
    }
    // An object without a button passes here and depends on the hit test below.
    if (const Button* button = object.getComponent<Button>();
        button != nullptr && (!button->enabled() || !button->interactable)) {
        return false;
    }
    const ScreenRect rect = ui.rectOf(object);
    if (rect.width <= 0 || rect.height <= 0) {
        return false;
    }
    // The receiver must be this very object; a child that takes the touch at the middle makes the
    // answer false.
    return ui.receiverAt(rect.center()) == &object;
}

std::optional<ScreenControl> findControl(const Scene& scene, const UiService& ui,
                                         std::initializer_list<std::string_view> names) {
    const GameObject* found = firstShown(scene, [&](const GameObject& object) {
        const bool named = std::any_of(names.begin(), names.end(), [&](std::string_view name) {
            return object.name() == name || clicksWith(object, name);
        });
        // The name goes first, which spares other objects the layout and hit test.
        return named && pressable(object, ui);
    });
    return controlFor(found, ui);
}

std::optional<ScreenControl> findLevelButton(const Scene& scene, const UiService& ui, int level) {
    const std::string number = std::to_string(level);
    const GameObject* found = firstShown(scene, [&](const GameObject& object) {
        // The parent's name must match in full: level 7 takes a button under "7", not under "17".
        return object.parent() != nullptr && object.parent()->name() == number &&
               object.getComponent<Button>() != nullptr && pressable(object, ui);
    });
    return controlFor(found, ui);
}

}  // namespace cr
