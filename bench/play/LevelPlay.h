#pragma once
// One level played by the built-in autopilot in this process, from the level's own scene
// (no splash or menu), one frame at a time, until the autopilot reports it finished. The
// bench programs time these frames, with or without a window's drawing around them.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Log.h"

namespace cr {

class Autopilot;
class GameServices;

namespace bench {

// The level every figure of a "busiest level" is taken on: of the ten, the one with the most
// draw calls per frame on average from its load to its finish as the autopilot plays it
// (docs/performance.md has the count of each).
inline constexpr const char* kBusiestLevel = "Coast Road";
inline constexpr const char* kFirstLevel = "Meadow Lane";

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// The level's number in play order (1 for the first level), as `--levels` counts; 0 when the
// build list has no such level.
int levelNumber(const std::string& scene);

class LevelPlay {
public:
    // Loads `scene` with a fresh store in a folder of its own; `error()` says when it could not.
    explicit LevelPlay(const std::string& scene);
    ~LevelPlay();
    LevelPlay(const LevelPlay&) = delete;
    LevelPlay& operator=(const LevelPlay&) = delete;

    const std::string& error() const { return error_; }
    GameServices& game() { return *game_; }

    // One fixed frame. False once the level is done: finished, or given up on (then `error()`
    // says why), or far past any level's length.
    bool frame();
    bool finished() const { return finished_; }
    long frames() const { return frames_; }
    double simulatedSeconds() const { return static_cast<double>(frames_) * kFrameSeconds; }

private:
    std::filesystem::path folder_;
    Log log_{false};
    std::unique_ptr<GameServices> game_;
    std::unique_ptr<Autopilot> autopilot_;
    std::string error_;
    bool finished_ = false;
    long frames_ = 0;
};

}  // namespace bench
}  // namespace cr
