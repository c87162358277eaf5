#include "platform/ui/KeyButtons.h"

#include "platform/input/Input.h"
#include "platform/ui/UiService.h"

namespace cr {

void KeyButtons::setBindings(KeyBindings bindings) {
    bindings_ = std::move(bindings);
    held_.clear();
    holds_.forget();
}

void KeyButtons::beginFrame(Engine&) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const KeyBinding& binding = bindings_[i];
        const bool down = input_.getKeyDown(binding.key);
        const bool up = input_.getKeyUp(binding.key);
        const bool heldNow = input_.getKey(binding.key);
        // The old press ends before a new one starts, so a key released and pressed again within a
        // frame presses twice.
        if (held_.contains(i) && (up || !heldNow)) {
            keyUp(i);
        }
        if (!down || held_.contains(i)) {
            continue;
        }
        keyDown(i);
        if (!heldNow) {
            keyUp(i);  // down and up within the frame: a tap
        }
    }
}

void KeyButtons::keyDown(std::size_t index) {
    const KeyBinding& binding = bindings_[index];
    held_.insert(index);
    holds_.hold(binding.button);
}

void KeyButtons::keyUp(std::size_t index) {
    const KeyBinding& binding = bindings_[index];
    held_.erase(index);
    holds_.release(binding.button);
}

void KeyButtons::sceneUnloading(Engine&, Scene&) {
    // The canvas drops its presses with the scene; a key still held presses nothing new.
    holds_.forget();
}

}  // namespace cr
