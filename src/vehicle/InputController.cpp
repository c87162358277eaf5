/*
 * Merges on-screen buttons, keys and the stick into two axis values and a boost flag. Button
 * events and key changes write TargetHorizontal and the flags as they happen; update then applies
 * keys, lets the stick override them in joystick mode, and copies the result to HorizontalAxis and
 * VerticalAxis. The button events are class-wide, so enabling and disabling must stay paired.
 */
#include "vehicle/InputController.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "state/LevelHud.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "vehicle/OnpointerDown.h"

namespace cr {

namespace {

constexpr float kBoostStartEnergy = 0.2f;

void show(const Handle<GameObject>& object, bool visible) {
    if (GameObject* o = object.get()) {
        o->setActive(visible);
    }
}

}  // namespace

void InputController::onEnable() {
    const int mode = readSetting(engine().get<SettingsStore>(), keys::selectionMode);
    // Any mode other than 1 or 2 leaves both layouts and isJoyStickMode as they already were.
    if (mode == 1) {
        show(JoyStick_mode, true);
        show(Button_mode, false);
        isJoyStickMode = true;
    } else if (mode == 2) {
        show(JoyStick_mode, false);
        show(Button_mode, true);
        isJoyStickMode = false;
    }
    OnpointerDown::buttonDown.subscribe(this, [this](const std::string& n) { onButtonDown(n); });
    OnpointerDown::buttonUp.subscribe(this, [this](const std::string& n) { onButtonUp(n); });
}

// The subscribed handlers capture this, and the events outlive the scene, so leaving them here
// keeps a later press from calling a destroyed object.
void InputController::onDisable() {
    OnpointerDown::buttonDown.unsubscribe(this);
    OnpointerDown::buttonUp.unsubscribe(this);
}

void InputController::start() {
    Static = this;
}

void InputController::onButtonDown(const std::string& name) {
    if (name == "Left") {
        TargetHorizontal = -1;
    } else if (name == "Right") {
        TargetHorizontal = 1;
    } else if (name == "Brake") {
        isBrakesOn = true;
    } else if (name == "Booster") {
        const LevelHud* ui = LevelHud::current.get();
        // The energy is checked only at the press; after that isbooster stays set here until the
        // button is released.
        if (ui != nullptr && ui->nitroEnergy() > kBoostStartEnergy) {
            isbooster = true;
        }
    } else if (name == "Exit") {
        engine().get<SceneManager>().loadScene(0);
    }
}

void InputController::onButtonUp(const std::string& name) {
    if (name == "Left" || name == "Right") {
        TargetHorizontal = 0;
    } else if (name == "Brake") {
        isBrakesOn = false;
    } else if (name == "Booster") {
        isbooster = false;
    }
}

void InputController::applyKeys() {
    const Input& input = engine().get<Input>();
    // In this order: a later rule wins within one frame.
    if (input.getKeyDown(Key::Left) || input.getKeyDown(Key::A)) {
        TargetHorizontal = -1;
    }
    if (input.getKeyUp(Key::Left) || input.getKeyUp(Key::A)) {
        TargetHorizontal = 0;
    }
    if (input.getKeyDown(Key::Right) || input.getKeyDown(Key::D)) {
        TargetHorizontal = 1;
    }
    if (input.getKeyUp(Key::Right) || input.getKeyUp(Key::D)) {
        TargetHorizontal = 0;
    }
}

void InputController::update() {
    applyKeys();
    // In joystick mode this replaces whatever buttons or keys set, every frame, and a centred
    // stick steers straight.
    if (isJoyStickMode) {
        const float stick = engine().get<Input>().getAxis("Horizontal");
        // Only the sign of the stick counts: 0.1 steers as fully as 1.
        TargetHorizontal = stick > 0 ? 1.0f : (stick < 0 ? -1.0f : 0.0f);
    }
    HorizontalAxis = TargetHorizontal;
    VerticalAxis = isBrakesOn ? -1.0f : 1.0f;
}

}  // namespace cr
