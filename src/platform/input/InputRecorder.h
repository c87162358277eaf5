#pragma once
// Records the events the game saw, frame by frame, and saves them as a timeline file that
// ScriptedInput replays to the same input.
#include <filesystem>
#include <span>
#include <string>

#include "platform/input/InputEvent.h"
#include "platform/input/TimelineFormat.h"

namespace cr {

struct SaveResult {
    std::string error;  // empty when saved

    bool ok() const { return error.empty(); }
};

class InputRecorder {
public:
    // Frames must be 0 or more (std::invalid_argument otherwise). A frame earlier than one
    // already recorded is filed in order, so the saved timeline always loads.
    void record(long frame, std::span<const InputEvent> events);
    // The seconds frame `frame` was played with. Frames come one after another from 0; a
    // frame skipped reads as the default, one given again keeps its latest time.
    void recordFrameSeconds(long frame, float seconds);

    const Timeline& timeline() const { return timeline_; }
    const FrameTimes& frameTimes() const { return frameTimes_; }

    // Writes a sibling temporary file and renames it over `path`, so a failed save leaves any
    // earlier file intact.
    SaveResult save(const std::filesystem::path& path) const;

private:
    Timeline timeline_;
    FrameTimes frameTimes_;
};

}  // namespace cr
