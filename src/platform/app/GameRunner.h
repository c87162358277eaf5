#pragma once
// The whole program: command line, settings tool, engine set-up and the main loop, in a window
// or headless. Headless runs use a fixed frame time of 1/60 s, so a run replays bit for bit.
#include <functional>
#include <string>
#include <vector>

namespace cr {

class ComponentRegistry;

struct GameSetup {
    // Registers the game's component classes (the platform's own are added by the runner).
    std::function<void(ComponentRegistry&)> registerComponents;
};

// Returns the process exit code: 0 done, 2 bad command line or a scene that cannot start.
int runGame(const std::vector<std::string>& args, const GameSetup& setup);

}  // namespace cr
