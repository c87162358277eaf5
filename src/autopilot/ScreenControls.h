#pragma once
// What a player sees of the on-screen controls: which ones are up, where, and whether a finger
// on their middle would reach them. The autopilot presses nothing it could not see and touch.
#include <initializer_list>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

namespace cr {

class GameObject;
class Scene;
class UiService;

struct ScreenControl {
    const GameObject* object = nullptr;  // valid for the current frame only
    ScreenRect rect;
    Vec2 at() const { return rect.center(); }
};

// The first control, in the canvas's order, that is named one of `names` (its object's name,
// or the text its button passes when clicked) and can be pressed now: shown, interactable, and
// not covered by anything else at its middle.
std::optional<ScreenControl> findControl(const Scene& scene, const UiService& ui,
                                         std::initializer_list<std::string_view> names);

// The level button that opens build index `level`: a button below an object named after the
// number, as the level selection lays them out.
std::optional<ScreenControl> findLevelButton(const Scene& scene, const UiService& ui, int level);

// Whether a finger on the control's middle would reach it now.
bool pressable(const GameObject& object, const UiService& ui);

}  // namespace cr
