#include "platform/input/ScriptedInput.h"

#include <algorithm>

namespace cr {

namespace {
bool earlierFrame(const TimedEvent& a, const TimedEvent& b) {
    return a.frame < b.frame;
}
}  // namespace

ScriptedInput::ScriptedInput(Timeline timeline, FrameTimes frameTimes)
    : timeline_(std::move(timeline)), frameTimes_(std::move(frameTimes)) {
    // Parsed timelines are already in order; one built by hand may not be. Stable keeps the
    // order of events within a frame.
    std::stable_sort(timeline_.begin(), timeline_.end(), earlierFrame);
}

std::vector<InputEvent> ScriptedInput::eventsForFrame(long frame) const {
    const auto [first, last] =
        std::equal_range(timeline_.begin(), timeline_.end(), TimedEvent{frame, {}}, earlierFrame);
    std::vector<InputEvent> events;
    events.reserve(static_cast<std::size_t>(last - first));
    for (auto it = first; it != last; ++it) {
        events.push_back(it->event);
    }
    return events;
}

}  // namespace cr
