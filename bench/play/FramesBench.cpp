// Frames per second of the busiest level in a 1280x720 window as a phone-class machine would
// draw it: software GL on two cores (the process and the GL driver's threads pinned to them),
// the autopilot driving, each frame drawn in full (3D view, canvas, GUI pass, ads) and finished
// before it is presented, since the offscreen window's swap never waits. Also its draw calls
// per frame. The cores come from CR_FPS_CORES ("0,1" unless set).
// Drawing the whole level would take minutes at these rates, so one second in every ten is
// drawn, from the load to the finish; the frames between are played without drawing, which
// leaves the game where it would be (the simulation does not depend on what is drawn).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/play/LevelPlay.h"
#include "platform/app/AdOverlayView.h"
#include "platform/app/GameServices.h"
#include "platform/app/ScreenDrawing.h"
#include "platform/core/MemoryPolicy.h"
#include "platform/render/gl/GlContext.h"

namespace {

using namespace cr;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr long kSpanFrames = 600;  // one sample every ten seconds of game
constexpr long kWarmFrames = 10;   // drawn before the clock: uploads of what came into view
constexpr long kTimedFrames = 50;

std::vector<int> coresFrom(const char* text) {
    std::vector<int> cores;
    std::stringstream list(text != nullptr && *text != '\0' ? text : "0,1");
    for (std::string item; std::getline(list, item, ',');) {
        cores.push_back(std::atoi(item.c_str()));
    }
    return cores;
}

// Before any thread exists, so that every thread the GL driver starts inherits the cores.
// Returns an error text, empty when pinned.
std::string pinTo(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores) {
        if (core < 0 || core >= CPU_SETSIZE) {
            return "core " + std::to_string(core) + " does not exist";
        }
        CPU_SET(core, &set);
    }
    if (sched_setaffinity(0, sizeof(set), &set) != 0) {
        return "cannot pin to cores " + std::to_string(cores.size());
    }
    // The software rasteriser sizes its thread pool from the machine, not from the pinning.
    setenv("LP_NUM_THREADS", std::to_string(cores.size()).c_str(), 0);
    return {};
}

void busiestLevelFrames(benchmark::State& state, const std::string& pinned) {
    if (!pinned.empty()) {
        state.SkipWithError(pinned.c_str());
        return;
    }
    std::string error;
    std::unique_ptr<GlWindow> window = GlWindow::openOffscreen({kWidth, kHeight}, error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    Log log(false);
    for (auto _ : state) {
        bench::LevelPlay play(bench::kBusiestLevel);
        if (!play.error().empty()) {
            state.SkipWithError(play.error().c_str());
            return;
        }
        GameServices& game = play.game();
        ScreenDrawing screen(window->dialect(), log, CR_CONTENT_DIR);
        AdOverlayView ads(game.ads);
        const Vec2 size{kWidth, kHeight};
        const FrameDrawing::Overlays overlays = [&](UiPainter& painter, Vec2 at) {
            paintOverlays(game.ui, game.engine.scene(), ads, painter, at);
        };
        auto frame = [&] {
            screen.beginFrame({kWidth, kHeight});
            const bool going = play.frame();
            screen.drawOverlays(overlays, size, {kWidth, kHeight});
            window->finish();
            window->swap();
            return going;
        };
        long frames = 0;
        double drawCalls = 0;
        double seconds = 0;
        bool going = true;
        for (long span = 1; going; ++span) {
            game.render.setBackend(&screen.backend());
            for (long i = 0; i < kWarmFrames && going; ++i) {
                going = frame();
            }
            seconds += bench::secondsOf([&] {
                for (long i = 0; i < kTimedFrames && going; ++i) {
                    going = frame();
                    drawCalls += game.render.drawCalls();
                    ++frames;
                }
            });
            game.render.setBackend(nullptr);
            while (going && play.frames() < span * kSpanFrames) {
                going = play.frame();
            }
        }
        if (!play.finished()) {
            state.SkipWithError((std::string(bench::kBusiestLevel) + ": " + play.error()).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["frames_per_second"] = static_cast<double>(frames) / seconds;
        state.counters["draw_calls"] = drawCalls / static_cast<double>(frames);
    }
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemory();
    const char* coreList = std::getenv("CR_FPS_CORES");
    const std::vector<int> cores = coresFrom(coreList);
    const std::string pinned = pinTo(cores);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::string named;
    for (int core : cores) {
        named += (named.empty() ? "" : ",") + std::to_string(core);
    }
    benchmark::RegisterBenchmark("frames/busiest_level",
                                 [pinned](benchmark::State& s) { busiestLevelFrames(s, pinned); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const std::string where = std::string(bench::kBusiestLevel) + " at 1280x720, software GL on " +
                              std::to_string(cores.size()) + " cores (" + named + ")";
    bench::declareMeasure(where + ": frames per second", "frames/busiest_level",
                          "frames_per_second", "frames/s", 60);
    bench::declareMeasure(where + ": draw calls per frame", "frames/busiest_level", "draw_calls",
                          "");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
