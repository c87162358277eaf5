#pragma once
// A level started in the test kit and fed a recorded timeline frame by frame, as a headless
// run started at the level would be. Frames count from the level's start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "level/LevelTestKit.h"
#include "platform/input/TimelineFormat.h"

namespace cr::testing {

class TimelineDrive {
public:
    long frame() const { return static_cast<long>(kit.engine.time().frameCount()); }

    // Runs frames, feeding each the recorded events of its number, until `until` has run.
    void runThrough(long until) {
        while (frame() <= until) {
            for (; next_ < timeline.size() && timeline[next_].frame == frame(); ++next_) {
                kit.send(timeline[next_].event);
            }
            kit.frame();
        }
    }

    LevelTestKit kit;
    Timeline timeline;
    std::string startError;

protected:
    // Reads the timeline, then starts the scene.
    void begin(const std::filesystem::path& drive, const std::string& scene) {
        TimelineResult loaded = loadTimeline(drive);
        EXPECT_TRUE(loaded.ok()) << loaded.error;
        timeline = std::move(loaded.timeline);
        startError = kit.start(scene);
    }

private:
    std::size_t next_ = 0;
};

}  // namespace cr::testing
