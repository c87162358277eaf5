/*
 * Translates pad state into button presses, key presses, axis values and a movable focus, once per
 * frame. Bound controls are tracked by their index in the bindings table, and a press is passed on
 * only when it starts or ends; controls sharing a key are counted so that the key goes up with the
 * last. Stick directions used as buttons get their press and release by comparison with what was
 * held a frame earlier. The focus itself lives in the UiService; here only the path of the button
 * that A holds is kept.
 */
#include "platform/ui/PadButtons.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PadCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiService.h"

namespace cr {

namespace {

// A button off to the side counts as farther than one straight ahead at the same distance.
constexpr float kAcrossWeight = 2.0f;

// "Canvas/Panel/Play": the object's path from its root, as Scene::find reads it.
std::string pathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* o = object.parent(); o != nullptr; o = o->parent()) {
        path = o->name() + "/" + path;
    }
    return path;
}

const Button* pressableButton(const GameObject& object) {
    const Button* button = object.getComponent<Button>();
    if (button == nullptr || button->isDestroyed() || !button->enabled() || !button->interactable) {
        return nullptr;
    }
    return button;
}

// The d-pad direction that went down this frame, if any (the first in this order wins).
std::optional<Vec2> dpadDirection(const Input& input) {
    if (input.getPadButtonDown(PadButton::DpadUp)) {
        // Screen y grows upwards, so up is positive.
        return Vec2{0, 1};
    }
    if (input.getPadButtonDown(PadButton::DpadDown)) {
        return Vec2{0, -1};
    }
    if (input.getPadButtonDown(PadButton::DpadLeft)) {
        return Vec2{-1, 0};
    }
    if (input.getPadButtonDown(PadButton::DpadRight)) {
        return Vec2{1, 0};
    }
    return std::nullopt;
}

}  // namespace

void PadButtons::setBindings(PadBindings bindings) {
    bindings_ = std::move(bindings);
    // The held sets store indices into the old table, which mean nothing in the new one.
    heldButtons_.clear();
    holds_.forget();
    heldKeys_.clear();
    keyHolds_.clear();
    // feedAxes indexes this by binding, so it needs one entry for each.
    fedAxes_.assign(bindings_.axes.size(), 0.0f);
    axisHeld_.clear();
}

void PadButtons::beginFrame(Engine&) {
    pressButtons();
    pressKeys();
    feedAxes();
    // Must follow both press steps: they compare with last frame's record, and updating it first
    // would hide each stick press.
    rememberAxisControls();
    // Comes before pressFocus, so that A pressed in the same frame acts on the button just moved
    // to.
    moveFocus();
    pressFocus();
}

PadButtons::ControlState PadButtons::stateOf(const PadControl& control) const {
    if (control.isButton()) {
        return {input_.getPadButtonDown(control.button), input_.getPadButtonUp(control.button),
                input_.getPadButton(control.button)};
    }
    const bool held = padControlHeld(input_, control, bindings_.deadZone);
    const bool was = axisHeld_.contains({control.axis, control.direction});
    // Held both last frame and now gives neither edge; pushing past the dead zone gives down once,
    // coming back gives released once.
    return {held && !was, was && !held, held};
}

void PadButtons::rememberAxisControls() {
    axisHeld_.clear();
    auto note = [this](const PadControl& control) {
        if (!control.isButton() && padControlHeld(input_, control, bindings_.deadZone)) {
            axisHeld_.insert({control.axis, control.direction});
        }
    };
    for (const PadButtonBinding& binding : bindings_.buttons) {
        note(binding.control);
    }
    for (const PadKeyBinding& binding : bindings_.keys) {
        note(binding.control);
    }
}

void PadButtons::pressButtons() {
    for (std::size_t i = 0; i < bindings_.buttons.size(); ++i) {
        const ControlState state = stateOf(bindings_.buttons[i].control);
        // Release comes before press, so a control let go and pressed again within one frame ends
        // one press and starts another.
        if (heldButtons_.contains(i) && (state.released || !state.held)) {
            buttonUp(i);
        }
        if (!state.down || heldButtons_.contains(i)) {
            continue;
        }
        buttonDown(i);
        if (!state.held) {
            buttonUp(i);  // down and up within the frame: a tap
        }
    }
}

void PadButtons::pressKeys() {
    for (std::size_t i = 0; i < bindings_.keys.size(); ++i) {
        const ControlState state = stateOf(bindings_.keys[i].control);
        if (heldKeys_.contains(i) && (state.released || !state.held)) {
            keyUp(i);
        }
        if (!state.down || heldKeys_.contains(i)) {
            continue;
        }
        keyDown(i);
        if (!state.held) {
            keyUp(i);
        }
    }
}

void PadButtons::feedAxes() {
    for (std::size_t i = 0; i < bindings_.axes.size(); ++i) {
        const float raw = input_.getPadAxis(bindings_.axes[i].padAxis);
        // Past the dead zone the reading is passed on unscaled: with a dead zone of 0.2, 0.15
        // becomes 0 and 0.25 stays 0.25.
        const float value = std::abs(raw) > bindings_.deadZone ? raw : 0.0f;
        // Only a change is fed, so an untouched stick leaves the on-screen stick's reading.
        if (value != fedAxes_[i]) {
            input_.feedAxis(bindings_.axes[i].axis, value);
            fedAxes_[i] = value;
        }
    }
}

void PadButtons::buttonDown(std::size_t index) {
    const PadButtonBinding& binding = bindings_.buttons[index];
    heldButtons_.insert(index);
    holds_.hold(binding.button);
}

void PadButtons::buttonUp(std::size_t index) {
    const PadButtonBinding& binding = bindings_.buttons[index];
    heldButtons_.erase(index);
    holds_.release(binding.button);
}

void PadButtons::keyDown(std::size_t index) {
    const int key = bindings_.keys[index].key;
    heldKeys_.insert(index);
    // With two controls on one key the count goes 0, 1, 2 with one pressKey, then 2, 1, 0 with one
    // releaseKey in keyUp.
    if (keyHolds_[key]++ == 0) {
        input_.pressKey(key);
    }
}

void PadButtons::keyUp(std::size_t index) {
    const int key = bindings_.keys[index].key;
    heldKeys_.erase(index);
    auto found = keyHolds_.find(key);
    if (found == keyHolds_.end()) {
        return;
    }
    if (--found->second <= 0) {
        keyHolds_.erase(found);
        input_.releaseKey(key);
    }
}

bool PadButtons::boundToPad(const GameObject& object) const {
    const std::string path = pathOf(object);
    for (const PadButtonBinding& binding : bindings_.buttons) {
        // Either the bare name or the full path from the root matches; a path starting partway
        // down does not.
        if (binding.button == object.name() || binding.button == path) {
            return true;
        }
    }
    return false;
}

bool PadButtons::focusable(GameObject& object) const {
    if (object.isDestroyed() || !object.activeInHierarchy() || pressableButton(object) == nullptr ||
        boundToPad(object)) {
        return false;
    }
    // A finger on its middle would reach it: nothing covers it.
    return ui_.receiverAt(ui_.rectOf(object).center()) == &object;
}

std::vector<GameObject*> PadButtons::focusCandidates() const {
    std::vector<GameObject*> found;
    walkCanvas(engine_.scene(), ui_.screenSize(), [&](GameObject& object, const UiFrame&) {
        if (pressableButton(object) != nullptr) {
            found.push_back(&object);
        }
    });
    // Coverage is checked once the walk is over, and the removal keeps the walk's order, which
    // settles ties in moveFocus.
    std::erase_if(found, [this](GameObject* object) { return !focusable(*object); });
    return found;
}

void PadButtons::moveFocus() {
    GameObject* current = ui_.focus();
    // Runs every frame, even without a d-pad press, so a button that has become covered or
    // disabled loses the focus at once.
    if (current != nullptr && !focusable(*current)) {
        current = nullptr;
        ui_.setFocus(nullptr);
    }
    const std::optional<Vec2> direction = dpadDirection(input_);
    if (!direction) {
        return;
    }
    // With nothing focused, the first press lands on the button nearest the screen's middle.
    const Vec2 from = current != nullptr ? ui_.rectOf(*current).center() : ui_.screenSize() * 0.5f;
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* candidate : focusCandidates()) {
        if (candidate == current) {
            continue;
        }
        const Vec2 offset = ui_.rectOf(*candidate).center() - from;
        float score = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        if (current != nullptr) {
            const float along = offset.x * direction->x + offset.y * direction->y;
            const float across = std::abs(offset.x * direction->y - offset.y * direction->x);
            if (along <= 0.0f) {
                continue;  // behind or level with the focus
            }
            // Pressing right, a button at offset (100, 0) scores 100 and one at (60, 30) scores 60
            // + 2 * 30 = 120, so the first wins though it is farther away.
            score = along + kAcrossWeight * across;
        }
        if (score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    if (best != nullptr) {
        ui_.setFocus(best);
    }
}

void PadButtons::pressFocus() {
    const bool down = input_.getPadButtonDown(PadButton::A);
    const bool held = input_.getPadButton(PadButton::A);
    // Released by the stored path, so the button that took the press gets the release even if the
    // focus has moved since.
    if (!focusPressed_.empty() && (input_.getPadButtonUp(PadButton::A) || !held)) {
        ui_.pointerUp(focusPressed_);
        focusPressed_.clear();
    }
    GameObject* focus = ui_.focus();
    if (!down || focus == nullptr || !focusPressed_.empty()) {
        return;
    }
    const std::string path = pathOf(*focus);
    // A name shared with a sibling would press the other one: press only what is focused.
    if (engine_.scene().find(path) != focus || !ui_.pointerDown(path)) {
        return;
    }
    // Set only after pointerDown has succeeded, so a refused press is not followed by a release.
    focusPressed_ = path;
    if (!held) {
        ui_.pointerUp(focusPressed_);
        focusPressed_.clear();
    }
}

void PadButtons::sceneUnloading(Engine&, Scene&) {
    // The canvas drops its presses with the scene; a control still held presses nothing new.
    holds_.forget();
    // Cleared without a pointerUp, so letting go of A later sends no release into the next scene.
    focusPressed_.clear();
    ui_.setFocus(nullptr);
}

}  // namespace cr
