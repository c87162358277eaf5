#pragma once
// The game binary run as a player runs it, for what only a whole process shows: its peak
// resident memory. The run ends by itself, or is stopped (SIGTERM, which the game takes at the
// end of a frame) once the autopilot reports a given level finished.
#include <string>
#include <vector>

namespace cr::bench {

struct GameRunSettings {
    std::vector<std::string> args;         // after the binary's name
    std::vector<std::string> environment;  // "NAME=value", added to this process's own
    std::string stopAfter;                 // a level's scene; empty: the run ends by itself
};

struct GameProcessRun {
    std::string error;  // empty when the run did what it was asked to
    // The process's high-water resident memory, read every few milliseconds and at each line
    // it prints, up to the line that stopped it.
    double peakMiB = 0;
    std::string lastScene;  // from the summary line
};

GameProcessRun runGameProcess(const GameRunSettings& settings);

}  // namespace cr::bench
