#pragma once
// The input timeline file, read by --input and written by --record:
//   {"version": 1, "events": [{"frame": 0, "key": 13, "down": true}, ...]}
// Guarantees: a written timeline reads back as the same events; a bad file is rejected whole,
// with a message naming the file and the event and field at fault (line and column for broken
// JSON). Frames count from 0 and must not go backwards.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace cr {

struct TimedEvent {
    long frame = 0;
    InputEvent event;

    friend bool operator==(const TimedEvent&, const TimedEvent&) = default;
};

using Timeline = std::vector<TimedEvent>;

struct TimelineResult {
    Timeline timeline;
    std::string error;  // empty when the timeline was read

    bool ok() const { return error.empty(); }
};

// `sourceName` starts every error message, normally the file name.
TimelineResult parseTimeline(std::string_view text, std::string_view sourceName);
TimelineResult loadTimeline(const std::filesystem::path& path);

// One event per line so recordings diff well. Events are written in the order given.
std::string formatTimeline(const Timeline& timeline);

}  // namespace cr
