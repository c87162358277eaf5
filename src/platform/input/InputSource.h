#pragma once
// Where the engine takes each frame's events from: the system, a scripted timeline, or a test.
#include <vector>

#include "platform/input/InputEvent.h"

namespace cr {

class InputSource {
public:
    virtual ~InputSource() = default;

    // The events for `frame` (0 = the first frame of the run), in the order they happened.
    virtual std::vector<InputEvent> poll(long frame) = 0;
};

}  // namespace cr
