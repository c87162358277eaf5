/*
 * Uses the result of each set insert or erase to tell a real change of state from a repeat.
 */
#include "platform/input/ButtonState.h"

namespace cr {

void ButtonState::clearEdges() {
    pressed_.clear();
    released_.clear();
}

void ButtonState::press(int id) {
    if (held_.insert(id).second) {
        pressed_.insert(id);
    }
}

void ButtonState::release(int id) {
    if (held_.erase(id) > 0) {
        released_.insert(id);
    }
}

}  // namespace cr
