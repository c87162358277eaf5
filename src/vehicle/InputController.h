#pragma once
// The driving commands for the game's own car controller: steering from the Left/Right
// buttons, the arrow and A/D keys or the on-screen stick (full lock either way), full throttle
// unless the brake is held, and the boost. Which layout shows comes from "selectionMode".
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class InputController : public Behaviour {
public:
    float HorizontalAxis = 0;
    float VerticalAxis = 0;
    static inline Handle<InputController> Static;
    Handle<GameObject> JoyStick_mode;
    Handle<GameObject> Button_mode;
    float TargetHorizontal = 0;
    bool isBrakesOn = false;
    bool isbooster = false;
    bool isJoyStickMode = false;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    void onButtonDown(const std::string& name);
    void onButtonUp(const std::string& name);
    void SetHorizontalAxisToOne() { TargetHorizontal = 1; }
    void SetHorizontalAxisToMinuesOne() { TargetHorizontal = -1; }
    void SetHorizontalAxisToZero() { TargetHorizontal = 0; }

    static void describe(Describe<InputController>& d) {
        d.field("JoyStick_mode", &InputController::JoyStick_mode)
            .field("Button_mode", &InputController::Button_mode)
            .operation("SetHorizontalAxisToOne", &InputController::SetHorizontalAxisToOne)
            .operation("SetHorizontalAxisToMinuesOne",
                       &InputController::SetHorizontalAxisToMinuesOne)
            .operation("SetHorizontalAxisToZero", &InputController::SetHorizontalAxisToZero);
    }

private:
    void applyKeys();
};

}  // namespace cr
