#pragma once
// The whole program: command line, settings tool, engine set-up and the main loop, in a window
// or headless. Headless runs use a fixed frame time of 1/60 s, so a run replays bit for bit.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/app/Autoplay.h"

namespace cr {

class ComponentRegistry;
class Engine;

struct GameSetup {
    // Registers the game's component classes (the platform's own are added by the runner).
    std::function<void(ComponentRegistry&)> registerComponents;
    // Adds the game's own entries to the one-line JSON summary printed at exit.
    std::function<void(Engine&, nlohmann::json&)> addToSummary;
    // Builds the player that `--autoplay` runs; none: the flag is refused.
    AutoplayMaker makeAutoplay;
};

// Returns the process exit code: 0 done (also when ended by SIGINT or SIGTERM, at the end of a
// frame); 1 when settings changes could not all be saved or the recording could not be
// written (said on stderr, after the summary line); 2 bad command line, an unwritable
// --record path or a scene that cannot start; with --autoplay, the player's own code when it
// gives up (3: no progress), said on stderr after the summary line.
int runGame(const std::vector<std::string>& args, const GameSetup& setup);

}  // namespace cr
