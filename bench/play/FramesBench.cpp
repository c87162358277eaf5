// Presented frames per second of the first level and the busiest in a 1280x720 window as a
// phone-class machine would draw them: software GL on two cores (the process and the GL
// driver's threads pinned to them), the autopilot driving, each frame drawn in full (3D view,
// canvas, GUI pass, ads) and presented. The window is a real one on the X display when there is
// one (Xvfb), else SDL's offscreen driver, whose swap finishes the frame; the figure names
// which. Also the draw calls per frame and where a frame goes: a few frames more with each part
// finished before the next (game, shadow map, sky, opaque, transparent, UI, swap), which
// costs the overlap of the parts, so those frames are not in the frames per second.
// The cores come from CR_FPS_CORES ("0,1" unless set).
// Drawing a whole level would take minutes at these rates, so one second in every ten is
// drawn, from the load to the finish; the frames between are played without drawing, which
// leaves the game where it would be (the simulation does not depend on what is drawn).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
constexpr long kMeasuredFrames = 10;  // then with each part finished, for the breakdown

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

// Where the frames go: a real window on the X display when there is one (Xvfb), else SDL's
// offscreen driver, whose swap presents nothing and so has the frame finished first.
struct FrameWindow {
    std::unique_ptr<GlWindow> window;
    std::string kind;
};

FrameWindow openFrameWindow(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreen = driver != nullptr && std::string(driver) == "offscreen";
    if (display != nullptr && *display != '\0' && !offscreen) {
        GlWindowSettings settings;
        settings.size = {kWidth, kHeight};
        settings.resizable = false;
        if (auto window = GlWindow::open(settings, error)) {
            return {std::move(window), "a window on X display " + std::string(display)};
        }
    }
    return {GlWindow::openOffscreen({kWidth, kHeight}, error), "the offscreen driver"};
}

// Seconds of one drawn frame's parts, summed over the timed frames.
struct Breakdown {
    double game = 0;  // the tick without the 3D view's GL: game, physics, culling, batching
    GlPhaseSeconds view;
    double ui = 0;       // canvas, GUI pass and ads, finished
    double present = 0;  // the swap

    void add(const Breakdown& other) {
        game += other.game;
        view.shadows += other.view.shadows;
        view.sky += other.view.sky;
        view.opaque += other.view.opaque;
        view.transparent += other.view.transparent;
        ui += other.ui;
        present += other.present;
    }
};

void levelFrames(benchmark::State& state, const std::string& level, const std::string& pinned,
                 FrameWindow& frames) {
    if (!pinned.empty()) {
        state.SkipWithError(pinned.c_str());
        return;
    }
    if (!frames.window) {
        state.SkipWithError("no GL context");
        return;
    }
    GlWindow* window = frames.window.get();
    Log log(false);
    for (auto _ : state) {
        bench::LevelPlay play(level);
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
        using Clock = std::chrono::steady_clock;
        auto seconds = [](Clock::time_point from) {
            return std::chrono::duration<double>(Clock::now() - from).count();
        };
        // As the game's window loop draws a frame; measured, each part is finished first.
        auto frame = [&](Breakdown* parts) {
            const Clock::time_point start = Clock::now();
            screen.beginFrame({kWidth, kHeight});
            const bool going = play.frame();
            Clock::time_point at = Clock::now();
            if (parts != nullptr) {
                const GlPhaseSeconds& view = screen.backend().phaseSeconds();
                parts->view = view;
                parts->game =
                    seconds(start) - view.shadows - view.sky - view.opaque - view.transparent;
            }
            screen.drawOverlays(overlays, size, {kWidth, kHeight});
            if (parts != nullptr) {
                window->finish();
                parts->ui = seconds(at);
                at = Clock::now();
            }
            window->swap();
            if (parts != nullptr) {
                window->finish();
                parts->present = seconds(at);
            }
            return going;
        };
        long presented = 0;
        long measured = 0;
        double drawCalls = 0;
        double wall = 0;
        Breakdown sum;
        bool going = true;
        for (long span = 1; going; ++span) {
            game.render.setBackend(&screen.backend());
            for (long i = 0; i < kWarmFrames && going; ++i) {
                going = frame(nullptr);
            }
            wall += bench::secondsOf([&] {
                for (long i = 0; i < kTimedFrames && going; ++i) {
                    going = frame(nullptr);
                    drawCalls += game.render.drawCalls();
                    ++presented;
                }
            });
            screen.backend().setMeasurePhases(true);
            for (long i = 0; i < kMeasuredFrames && going; ++i) {
                Breakdown parts;
                going = frame(&parts);
                sum.add(parts);
                ++measured;
            }
            screen.backend().setMeasurePhases(false);
            game.render.setBackend(nullptr);
            while (going && play.frames() < span * kSpanFrames) {
                going = play.frame();
            }
        }
        if (!play.finished()) {
            state.SkipWithError((level + ": " + play.error()).c_str());
            return;
        }
        state.SetIterationTime(wall);
        state.counters["frames_per_second"] = static_cast<double>(presented) / wall;
        state.counters["draw_calls"] = drawCalls / static_cast<double>(presented);
        const double perFrame = 1000.0 / static_cast<double>(std::max(measured, 1L));
        state.counters["game_ms"] = sum.game * perFrame;
        state.counters["shadows_ms"] = sum.view.shadows * perFrame;
        state.counters["sky_ms"] = sum.view.sky * perFrame;
        state.counters["opaque_ms"] = sum.view.opaque * perFrame;
        state.counters["transparent_ms"] = sum.view.transparent * perFrame;
        state.counters["ui_ms"] = sum.ui * perFrame;
        state.counters["present_ms"] = sum.present * perFrame;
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
    std::string error;
    FrameWindow frames = openFrameWindow(error);
    std::printf("frames_bench: drawing through %s\n", frames.kind.c_str());
    const std::string on = " at 1280x720, software GL on " + std::to_string(cores.size()) +
                           " cores (" + named + "), " + frames.kind;
    struct Level {
        const char* id;
        const char* scene;
    };
    for (const Level& level : {Level{"frames/first_level", bench::kFirstLevel},
                               Level{"frames/busiest_level", bench::kBusiestLevel}}) {
        const std::string scene = level.scene;
        benchmark::RegisterBenchmark(level.id,
                                     [scene, pinned, &frames](benchmark::State& s) {
                                         levelFrames(s, scene, pinned, frames);
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        const std::string where = scene + on;
        bench::declareMeasure(where + ": presented frames per second", level.id,
                              "frames_per_second", "frames/s", 60);
        bench::declareMeasure(where + ": draw calls per frame", level.id, "draw_calls", "");
        for (const char* part :
             {"game", "shadows", "sky", "opaque", "transparent", "ui", "present"}) {
            bench::declareMeasure(scene + ": " + part + " ms of a frame, each part finished",
                                  level.id, std::string(part) + "_ms", "ms");
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
