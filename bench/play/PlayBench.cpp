// The game as the autopilot plays it: how many seconds of game one wall second simulates on
// the first level and on the busiest (headless, in this process, every frame from the level's
// load to its finish), and the peak resident memory of the game binary over a run of the same
// levels headless and, for the busiest, in a window on SDL's offscreen driver (the tests' own:
// it needs no X server, and draws the same pixels as a window under Xvfb).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/Figures.h"
#include "bench/play/GameProcess.h"
#include "bench/play/LevelPlay.h"
#include "platform/core/MemoryPolicy.h"

namespace {

using namespace cr;
namespace fs = std::filesystem;

void autopilotSpeed(benchmark::State& state, const std::string& scene) {
    for (auto _ : state) {
        bench::LevelPlay play(scene);  // the load is not counted: start-up has its own figure
        const double seconds = bench::secondsOf([&] {
            while (play.frame()) {
            }
        });
        if (!play.finished()) {
            state.SkipWithError((scene + ": " + play.error()).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["game_seconds"] = play.simulatedSeconds();
        state.counters["game_per_wall"] = play.simulatedSeconds() / seconds;
    }
}

struct MemoryRun {
    std::string scene;
    bool window = false;
};

// Headless: the game from its start through the level (`--levels N`), which ends by itself.
// In a window, where a level takes its own time to play: the level alone, from its load to
// its finish; a run in which the game had gone on to another scene by the time it stopped is
// taken again, once.
void peakMemory(benchmark::State& state, const MemoryRun& what) {
    const fs::path data =
        fs::temp_directory_path() / ("cr-play-bench-" + std::to_string(::getpid()));
    const int number = bench::levelNumber(what.scene);
    if (number == 0) {
        state.SkipWithError((what.scene + ": not a level of the build list").c_str());
        return;
    }
    bench::GameRunSettings settings;
    settings.args = {"--autoplay", "--data-dir", data.string()};
    settings.environment = {"CHECKPOINT_RUSH_CONTENT=" CR_CONTENT_DIR};
    if (what.window) {
        settings.args.insert(settings.args.end(), {"--scene", what.scene, "--size", "1280x720"});
        settings.environment.insert(settings.environment.end(),
                                    {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
        settings.stopAfter = what.scene;
    } else {
        settings.args.insert(settings.args.end(),
                             {"--headless", "--levels", std::to_string(number)});
    }
    for (auto _ : state) {
        bench::GameProcessRun run;
        double seconds = 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::error_code ignored;
            fs::remove_all(data, ignored);
            fs::create_directories(data);
            seconds = bench::secondsOf([&] { run = bench::runGameProcess(settings); });
            if (run.error.empty() && run.lastScene != what.scene && what.window) {
                run.error = "the game had gone on to " + run.lastScene + " when it stopped";
                continue;
            }
            break;
        }
        std::error_code ignored;
        fs::remove_all(data, ignored);
        if (!run.error.empty()) {
            state.SkipWithError((what.scene + ": " + run.error).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["peak_mib"] = run.peakMiB;
    }
}

std::string benchName(const char* what, const std::string& scene) {
    std::string name = std::string("play/") + what + "_";
    for (char c : scene) {
        name += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemory();  // as the game does, so that its heap behaves the same here
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    for (const std::string scene : {bench::kFirstLevel, bench::kBusiestLevel}) {
        const std::string speed = benchName("autopilot", scene);
        benchmark::RegisterBenchmark(speed.c_str(),
                                     [scene](benchmark::State& s) { autopilotSpeed(s, scene); })
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
        bench::declareMeasure("autopilot on " + scene + ", headless: game seconds per wall second",
                              speed, "game_per_wall", "");
    }
    const std::vector<std::pair<MemoryRun, std::string>> memory = {
        {{bench::kFirstLevel, false},
         std::string("peak memory of the game, headless, from its start through ") +
             bench::kFirstLevel},
        {{bench::kBusiestLevel, false},
         std::string("peak memory of the game, headless, from its start through ") +
             bench::kBusiestLevel},
        {{bench::kBusiestLevel, true},
         std::string("peak memory of the game in a 1280x720 window (SDL offscreen driver, ") +
             "software GL), " + bench::kBusiestLevel + " from its load to its finish"},
    };
    for (const auto& entry : memory) {
        const MemoryRun what = entry.first;
        const std::string name =
            benchName(what.window ? "memory_window" : "memory_headless", what.scene);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [what](benchmark::State& s) { peakMemory(s, what); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
        bench::declareMeasure(entry.second, name, "peak_mib", "MiB");
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
