#pragma once
// The whole program: command line, settings tool, engine set-up and the main loop, in a window
// or headless. Headless runs use a fixed frame time of 1/60 s, so a run replays bit for bit.
#include <functional>
#include <memory>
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
// In the web page it returns 0 once the first scene is up, and the run goes on in the page's
// frame callback, which reports the exit code to the page at its end.
int runGame(const std::vector<std::string>& args, const GameSetup& setup);

// One run, a frame at a time, for a host that owns the loop; runGame is `start`, `frame` until
// it returns false, then `finish`.
class GameRun {
public:
    // Null when the run ends before its first frame (a bad command line, the settings tool, a
    // scene that cannot start), with the exit code set.
    static std::unique_ptr<GameRun> start(const std::vector<std::string>& args,
                                          const GameSetup& setup, int& exitCode);
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    ~GameRun();

    // One frame; false, with nothing done, once the run is over.
    bool frame();
    // The final screenshot, the summary line and the recording; returns the exit code, given
    // the loop's own.
    int finish(int code);
    bool windowed() const;
    Engine& engine();

private:
    explicit GameRun(const GameSetup& setup);
    int prepare(const std::vector<std::string>& args);  // -1: ready; else the exit code

    struct State;
    std::unique_ptr<State> state_;
};

// The web page's loop (WebPage.cpp, in the web build only); `run` null: it ended with
// `exitCode` before its first frame.
int runInPage(std::unique_ptr<GameRun> run, int exitCode);

}  // namespace cr
