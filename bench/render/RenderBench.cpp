// Drawing through the offscreen GL context at 1280x720 (this machine's software GL): frames
// per second of the test level and the world demo as a window shows them (3D view, canvas and
// GUI pass) and of typical loads, draw calls per frame, and what the shadow map's size costs. Each
// frame is timed to glFinish, since the offscreen window's swap never waits for the drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>
#include <filesystem>

#include "bench/Figures.h"
#include "game/GameComponents.h"
#include "platform/app/GameServices.h"
#include "platform/app/ScreenDrawing.h"
#include "platform/core/Log.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlGlyphAtlas.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace {

using namespace cr;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A transform without rotation: scale on the diagonal, translation in the fourth column. The other
// cells keep the default Mat4's values.
Mat4 placed(Vec3 position, Vec3 scale = {1, 1, 1}) {
    Mat4 m;
    m.at(0, 0) = scale.x;
    m.at(1, 1) = scale.y;
    m.at(2, 2) = scale.z;
    m.at(0, 3) = position.x;
    m.at(1, 3) = position.y;
    m.at(2, 3) = position.z;
    return m;
}

// A camera 6 m up, 25 m behind the field, looking along +z.
CameraView camera() {
    CameraView c;
    // The cotangent of half the vertical field of view: 30 degrees gives about 1.732, for a view
    // 60 degrees high. The x term is scaled by 720/1280, to about 0.974, so that shapes keep their
    // proportions.
    const float f = 1.0f / std::tan(30.0f * kDegToRad);
    const float nearPlane = 0.3f, farPlane = 400;
    c.projection.at(0, 0) = f * kHeight / kWidth;
    c.projection.at(1, 1) = f;
    // These two terms map view depths from -0.3 to -400 onto GL's clip range of -1 to 1. At the
    // near plane, z is about -1.0015 * -0.3 - 0.6005 = -0.3, and dividing by w = 0.3 gives -1.
    c.projection.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    c.projection.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    // Makes w the distance in front of the camera, which gives the perspective divide; the corner
    // term below must be 0 or it would add to that distance.
    c.projection.at(3, 2) = -1;
    c.projection.at(3, 3) = 0;
    c.position = {0, 6, -25};
    c.forward = {0, 0, 1};
    // GL looks down -z while this camera faces +z, so z is flipped and its offset keeps the sign
    // of the position. A point at world z = 0 lands at -25, which is 25 m ahead.
    c.view.at(2, 2) = -1;
    c.view.at(0, 3) = -c.position.x;
    c.view.at(1, 3) = -c.position.y;
    c.view.at(2, 3) = c.position.z;
    return c;
}

// Ground, then `cubes` crates on a grid in `batches` materials (one instanced draw each).
RenderFrame field(int cubes, int batches) {
    RenderFrame frame;
    RenderPass pass;
    pass.camera = camera();
    DrawBatch ground;
    ground.mesh = builtinMesh("plane");
    ground.material.color = Color{0.35f, 0.55f, 0.3f, 1};
    ground.instances.push_back(placed({0, 0, 50}, {20, 1, 20}));
    pass.opaque.push_back(ground);
    // The batches are made empty first so that the crates can be dealt out among them below. The
    // count must be at least 1, since it is a divisor there.
    for (int b = 0; b < batches; ++b) {
        DrawBatch crates;
        crates.mesh = builtinMesh("cube");
        // Red alternates between 0.5 and 1 while blue climbs with b, so no two batches share a
        // colour.
        crates.material.color = Color{0.5f + 0.5f * static_cast<float>(b % 2), 0.3f,
                                      static_cast<float>(b) / static_cast<float>(batches), 1};
        pass.opaque.push_back(crates);
    }
    for (int i = 0; i < cubes; ++i) {
        // Rows of 40, 2.5 m apart across and 4 m apart in depth. Crate 999 is column 39 of row 24,
        // at x = 47.5 and z = 96.
        const Vec3 at{static_cast<float>(i % 40) * 2.5f - 50, 0.5f,
                      static_cast<float>(i / 40) * 4.0f};
        // Slot 0 is the ground, hence the 1. With 200 batches, crate 250 goes to slot 51, and 1000
        // crates make five instances in each batch.
        pass.opaque[1 + static_cast<std::size_t>(i % batches)].instances.push_back(placed(at));
    }
    frame.passes.push_back(pass);
    return frame;
}

// Members are destroyed in reverse order: the backends go before the atlas they point to, and the
// window, with the GL context they all need, goes last.
struct Drawing {
    std::unique_ptr<GlWindow> window;
    Log log{false};
    std::unique_ptr<GlGlyphAtlas> atlas;
    std::unique_ptr<GlRenderBackend> small;  // 1024² shadow map
    std::unique_ptr<GlRenderBackend> large;  // 2048²
    std::string error;
};

// Opened on first use and shared by the benches after that. A failed opening is kept too, as a
// null window with its message, and is not tried again, so callers check window before drawing.
Drawing& drawing() {
    static Drawing d = [] {
        Drawing made;
        made.window = GlWindow::openOffscreen({kWidth, kHeight}, made.error);
        if (made.window) {
            made.atlas = std::make_unique<GlGlyphAtlas>(made.log);
            made.small = std::make_unique<GlRenderBackend>(made.window->dialect(), made.atlas.get(),
                                                           GlBackendSettings{1024});
            made.large = std::make_unique<GlRenderBackend>(made.window->dialect(), made.atlas.get(),
                                                           GlBackendSettings{2048});
            // Both backends get the same target and size, which leaves the shadow map as the one
            // setting that differs between them.
            for (GlRenderBackend* b : {made.small.get(), made.large.get()}) {
                b->setTarget(0, {kWidth, kHeight});
            }
        }
        return made;
    }();
    return d;
}

// Returns the time of all the frames together, not of one. Finishing inside the loop charges each
// frame its own drawing instead of letting work queue up past the clock. The window must be open.
double frameSeconds(GlRenderBackend& backend, const RenderFrame& frame, int frames) {
    return bench::secondsOf([&] {
        for (int i = 0; i < frames; ++i) {
            backend.render(frame);
            drawing().window->finish();
        }
    });
}

void drawFrames(benchmark::State& state, int cubes, int batches, bool shadows, bool largeMap) {
    Drawing& d = drawing();
    if (!d.window) {
        state.SkipWithError(("no GL context: " + d.error).c_str());
        return;
    }
    GlRenderBackend& backend = largeMap ? *d.large : *d.small;
    RenderFrame frame = field(cubes, batches);
    frame.environment.shadows = shadows;
    backend.render(frame);  // uploads happen once, before the clock
    d.window->finish();
    for (auto _ : state) {
        backend.render(frame);
        d.window->finish();
    }
    // One item is one frame, so the library's items per second reads as frames per second.
    state.SetItemsProcessed(state.iterations());
    // The same frame is drawn throughout, so one reading after the loop serves for each iteration.
    state.counters["draw_calls"] = backend.drawCalls();
}

// A scene in a whole game, drawn as the window draws it: clear, tick (the render service
// draws the 3D view), then the canvas and the GUI pass, finished before the clock reads.
void drawScene(benchmark::State& state, const char* sceneName) {
    Drawing& d = drawing();
    if (!d.window) {
        state.SkipWithError(("no GL context: " + d.error).c_str());
        return;
    }
    namespace fs = std::filesystem;
    // The process id keeps runs going on side by side from sharing a settings file.
    const fs::path folder =
        fs::temp_directory_path() / ("cr-render-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Log log(false);
    GameServicesSettings settings;
    settings.contentRoot = CR_CONTENT_DIR;
    settings.settingsFile = folder / "settings.db";
    std::string error;
    settings.buildList = BuildList::load(fs::path(CR_CONTENT_DIR) / "build.json", error);
    settings.registerComponents = registerGameComponents;
    {
        // The inner scope destroys the game and its drawing before the folder that holds the
        // settings file is removed.
        GameServices game(log, std::move(settings));
        ScreenDrawing screen(d.window->dialect(), log, CR_CONTENT_DIR);
        game.render.setBackend(&screen.backend());
        game.app.setScreenSize({kWidth, kHeight});
        if (std::string failed = game.scenes.loadNow(sceneName); !failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }
        const Vec2 size{kWidth, kHeight};
        auto frame = [&] {
            screen.beginFrame({kWidth, kHeight});
            game.engine.tick(1.0f / 60.0f);
            screen.drawOverlays(
                [&](UiPainter& painter, Vec2) {
                    game.ui.draw(game.engine.scene(), painter);  // with the GUI pass over it
                },
                size, {kWidth, kHeight});
            d.window->finish();
        };
        // Sixty ticks of 1/60 s are one second of game time, left out of the measurement.
        for (int i = 0; i < 60; ++i) {
            frame();  // the level settles and every upload is done
        }
        // The game runs on between iterations, so the timed frames are successive moments of the
        // scene, not one picture repeated.
        for (auto _ : state) {
            frame();
        }
        state.SetItemsProcessed(state.iterations());
        // The count of the last frame drawn, not an average over the run.
        state.counters["draw_calls"] = game.render.drawCalls();
        // screen was declared after game and is destroyed first, so the render service has to let
        // go of its backend here.
        game.render.setBackend(nullptr);
    }
    std::error_code ignored;
    // The error_code overload does not throw, so a folder that cannot be deleted does not spoil a
    // finished measurement.
    fs::remove_all(folder, ignored);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The arguments are captured by value because the bench runs from RunSpecifiedBenchmarks(),
    // long after this call has returned. Wall time sets the rate, since CPU time of the main
    // thread would miss drawing done on other threads.
    auto frames = [](const char* name, int cubes, int batches, bool shadows, bool large) {
        benchmark::RegisterBenchmark(
            name, [=](benchmark::State& s) { drawFrames(s, cubes, batches, shadows, large); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0)
            ->UseRealTime();
    };
    auto scene = [](const char* name, const char* sceneName) {
        benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { drawScene(s, sceneName); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0)
            ->UseRealTime();
    };
    scene("render/test_level", "TestLevel");
    // The second argument repeats the name registered above, which ties the figure to its bench;
    // rename both together.
    bench::declareTime("test level at 1280x720 through the offscreen context (aim >= 60 frames/s)",
                       "render/test_level", "frames");
    bench::declareCounter("test level draw calls per frame", "render/test_level", "draw_calls");
    // A road, its terrain and some 330 props (each kind one instanced batch) in one view.
    scene("render/world_demo", "WorldDemo");
    bench::declareTime("world demo (road, terrain, 330 props) at 1280x720", "render/world_demo",
                       "frames");
    bench::declareCounter("world demo draw calls per frame", "render/world_demo", "draw_calls");
    // The three loads change one thing at a time: the second adds shadows to the first, and the
    // third splits the same crates from one batch into 200.
    frames("render/cubes1000_instanced", 1000, 1, false, false);
    frames("render/cubes1000_instanced_shadows2048", 1000, 1, true, true);
    frames("render/cubes1000_batches200_shadows2048", 1000, 200, true, true);
    bench::declareTime("1,000 instanced crates, no shadows, 1280x720", "render/cubes1000_instanced",
                       "frames");
    bench::declareTime("1,000 instanced crates, 2048² shadows",
                       "render/cubes1000_instanced_shadows2048", "frames");
    bench::declareTime("1,000 crates in 200 batches, 2048² shadows",
                       "render/cubes1000_batches200_shadows2048", "frames");
    bench::declareCounter("draw calls per frame, 200 batches with shadows",
                          "render/cubes1000_batches200_shadows2048", "draw_calls");
    // The pair's lambdas hold this by reference, so it must live until the benches have run.
    const RenderFrame shadowed = field(1000, 1);
    // Each side times 20 frames of the same field. Without a window they give 0 and 1, so the
    // ratio comes out as 0 with no division by zero.
    bench::registerPair(
        {"frame with a 2048² shadow map / with 1024²", "pair/shadow_map_size",
         [&] { return drawing().window ? frameSeconds(*drawing().large, shadowed, 20) : 0.0; },
         [&] { return drawing().window ? frameSeconds(*drawing().small, shadowed, 20) : 1.0; }, 0,
         7});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
