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

// Events handed over by code (a test, a benchmark, a soak run): each poll takes what was queued
// since the last.
class QueuedInput : public InputSource {
public:
    std::vector<InputEvent> poll(long /*frame*/) override {
        std::vector<InputEvent> events;
        events.swap(queued);
        return events;
    }
    std::vector<InputEvent> queued;
};

}  // namespace cr
