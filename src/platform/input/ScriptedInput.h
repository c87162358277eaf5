#pragma once
// Replays a timeline file as input: each frame gets exactly the events recorded for it, and
// the runner steps each frame by the time it was recorded with.
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/input/InputSource.h"
#include "platform/input/TimelineFormat.h"

namespace cr {

class ScriptedInput : public InputSource {
public:
    // Either the timeline or a message naming the file, event and field at fault.
    static TimelineResult load(const std::filesystem::path& path) { return loadTimeline(path); }
    static TimelineResult parse(std::string_view text, std::string_view sourceName) {
        return parseTimeline(text, sourceName);
    }

    explicit ScriptedInput(Timeline timeline, FrameTimes frameTimes = {});

    // A binary search, so any frame can be asked for in any order.
    std::vector<InputEvent> eventsForFrame(long frame) const;
    std::vector<InputEvent> poll(long frame) override { return eventsForFrame(frame); }

    // The frame of the last event, or -1 for an empty timeline; useful to stop a scripted run.
    long lastFrame() const { return timeline_.empty() ? -1 : timeline_.back().frame; }
    const Timeline& timeline() const { return timeline_; }
    // The seconds the recorded run played frame `frame` with: a replay steps by them.
    float frameSeconds(long frame) const { return frameTimes_.secondsOf(frame); }
    const FrameTimes& frameTimes() const { return frameTimes_; }

private:
    Timeline timeline_;
    FrameTimes frameTimes_;
};

}  // namespace cr
