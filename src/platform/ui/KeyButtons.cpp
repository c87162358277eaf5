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
    for (const KeyBinding& binding : bindings_) {
        const bool down = input_.getKeyDown(binding.key);
        const bool up = input_.getKeyUp(binding.key);
        const bool heldNow = input_.getKey(binding.key);
        if (held_.contains(binding.key) && (up || !heldNow)) {
            keyUp(binding);
        }
        if (!down || held_.contains(binding.key)) {
            continue;
        }
        keyDown(binding);
        if (!heldNow) {
            keyUp(binding);  // down and up within the frame: a tap
        }
    }
}

void KeyButtons::keyDown(const KeyBinding& binding) {
    held_.insert(binding.key);
    if (holds_[binding.button]++ == 0) {
        ui_.pointerDown(binding.button);
    }
}

void KeyButtons::keyUp(const KeyBinding& binding) {
    held_.erase(binding.key);
    auto found = holds_.find(binding.button);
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
