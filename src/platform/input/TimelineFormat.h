#pragma once
// The input timeline file, read by --input and written by --record:
//   {"version": 1, "events": [{"frame": 0, "key": 13, "down": true}, ...],
//    "frameSeconds": [0.0166, 0.0171, ...]}
// "frameSeconds" is optional: the seconds each frame was played with, from frame 0. A file
// without it, and every frame past the list, reads as 1/60 s, the fixed headless frame.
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

// The frame times a run was played with, so a replay steps the game the same way.
struct FrameTimes {
    static constexpr float kDefaultSeconds = 1.0f / 60.0f;
    static constexpr float kLongestSeconds = 1.0f;  // more is not a frame time but a fault

    std::vector<float> seconds;  // frame 0 first; empty: every frame is the default

    float secondsOf(long frame) const {
        return frame >= 0 && static_cast<std::size_t>(frame) < seconds.size()
                   ? seconds[static_cast<std::size_t>(frame)]
                   : kDefaultSeconds;
    }
    // True when every frame reads as the default, as headless runs are played.
    bool allDefault() const;

    friend bool operator==(const FrameTimes&, const FrameTimes&) = default;
};

struct TimelineResult {
    Timeline timeline;
    FrameTimes frameTimes;
    std::string error;  // empty when the timeline was read

    bool ok() const { return error.empty(); }
};

// `sourceName` starts every error message, normally the file name.
TimelineResult parseTimeline(std::string_view text, std::string_view sourceName);
TimelineResult loadTimeline(const std::filesystem::path& path);

// One event per line so recordings diff well. Events are written in the order given; frame
// times only when some frame was not the default, so headless recordings keep their form.
std::string formatTimeline(const Timeline& timeline, const FrameTimes& frameTimes = {});

}  // namespace cr
