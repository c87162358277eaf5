/*
 * Checks the key of each binding every frame and turns changes into presses and releases of named
 * buttons. held_ tracks bindings by index and holds_ counts the keys on each button, so only the
 * first key down and the last key up reach the canvas.
 */
#include "platform/ui/KeyButtons.h"

#include "platform/input/Input.h"
#include "platform/ui/UiService.h"

namespace cr {

void KeyButtons::setBindings(KeyBindings bindings) {
    bindings_ = std::move(bindings);
    held_.clear();
    holds_.clear();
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
    if (holds_[binding.button]++ == 0) {
        ui_.pointerDown(binding.button);
    }
}

void KeyButtons::keyUp(std::size_t index) {
    const KeyBinding& binding = bindings_[index];
    held_.erase(index);
    auto found = holds_.find(binding.button);
    // After a scene change the count is gone but held_ is not, so the late key up stops here.
    if (found == holds_.end()) {
        return;
    }
    if (--found->second <= 0) {
        holds_.erase(found);
        ui_.pointerUp(binding.button);
    }
}

void KeyButtons::sceneUnloading(Engine&, Scene&) {
    // The canvas drops its presses with the scene; a key still held presses nothing new.
    holds_.clear();
}

}  // namespace cr
