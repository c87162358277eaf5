#pragma once
// The game's command line. Parsing never exits: a bad flag comes back as an error text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace cr {

// Longer runs are refused: the frame count of a run must fit the game's clock.
constexpr double kLongestRunSeconds = 1e9;

struct WindowSizeOption {
    int width = 0;
    int height = 0;
};

struct Options {
    bool headless = false;
    std::optional<std::string> scene;  // name or build index
    std::optional<double> seconds;     // stop after this much game-clock time
    std::optional<long> frames;        // stop after this many frames
    std::optional<std::string> dataDir;
    std::optional<std::string> inputFile;
    std::optional<std::string> recordFile;
    bool stopAfterInput = false;  // end a replay after the frame of its last event
    std::uint64_t seed = 1;
    std::optional<WindowSizeOption> size;       // the window's, in pixels; else 1280x720
    std::optional<std::string> screenshotFile;  // the last frame goes here as a PNG
    bool autoplay = false;                      // the built-in player plays the run
    std::optional<int> levels;                  // how many levels it plays; none: all
    // Milliseconds every drawn frame in a window waits more, as a slow machine's drawing would.
    int frameDelayMs = 0;
    bool help = false;
    // The lightest log lines the terminal shows; the log file keeps them all.
    LogLevel logLevel = LogLevel::Warning;
    // `checkpoint-rush settings ...`: the arguments after the word "settings".
    std::optional<std::vector<std::string>> settingsArgs;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is good
};

ParsedOptions parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

}  // namespace cr
