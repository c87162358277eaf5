// What the scene's walk adds on top of the virtual calls it makes: the same components are
// driven once through the scene (or a whole engine frame) and once by a bare loop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/core/CoreBenchmarks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace cr::bench {

namespace {

constexpr int kComponents = 10'000;

// An update with nothing in it; the barrier keeps the call from being optimised away.
class EmptyUpdate : public Behaviour {
public:
    void start() override { started = true; }
    void update() override { benchmark::DoNotOptimize(this); }
    bool started = false;
};

// One object per component, all started, as after the first frame of a level.
struct UpdateWorld {
    Log log{false};
    Engine engine{log};
    std::vector<Behaviour*> components;
    bool ready = true;

    UpdateWorld() {
        components.reserve(kComponents);
        for (int i = 0; i < kComponents; ++i) {
            GameObject& object = engine.scene().createObject("Car " + std::to_string(i));
            components.push_back(&object.addComponent<EmptyUpdate>());
        }
        engine.scene().runStarts();
        for (Behaviour* b : components) {
            ready = ready && static_cast<EmptyUpdate*>(b)->started;
        }
    }
};

bool prepared(benchmark::State& state, const UpdateWorld& world) {
    if (!world.ready) {
        state.SkipWithError("not every component was started; the walk would skip them");
    }
    return world.ready;
}

void sceneUpdate(benchmark::State& state) {
    UpdateWorld world;
    if (!prepared(state, world)) {
        return;
    }
    Scene& scene = world.engine.scene();
    for (auto _ : state) {
        scene.runUpdates();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

void bareUpdate(benchmark::State& state) {
    UpdateWorld world;
    for (auto _ : state) {
        for (Behaviour* b : world.components) {
            b->update();
        }
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// A frame of exactly one physics step, so each component gets four hooks per frame.
void engineTick(benchmark::State& state) {
    UpdateWorld world;
    if (!prepared(state, world)) {
        return;
    }
    for (auto _ : state) {
        world.engine.tick(Time::kStepSeconds);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The hooks such a frame calls, without the engine around them.
void bareTick(benchmark::State& state) {
    UpdateWorld world;
    for (auto _ : state) {
        for (Behaviour* b : world.components) {
            b->fixedUpdate();
        }
        for (Behaviour* b : world.components) {
            b->update();
        }
        for (Behaviour* b : world.components) {
            b->lateUpdate();
        }
        for (Behaviour* b : world.components) {
            b->onGui();
        }
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

}  // namespace

void registerUpdateBenchmarks() {
    const double minSeconds = 0.2;
    benchmark::RegisterBenchmark("update/scene_walk", sceneUpdate)->MinTime(minSeconds);
    benchmark::RegisterBenchmark("update/bare_virtual_loop", bareUpdate)->MinTime(minSeconds);
    benchmark::RegisterBenchmark("tick/engine_tick", engineTick)->MinTime(minSeconds);
    benchmark::RegisterBenchmark("tick/bare_virtual_loop", bareTick)->MinTime(minSeconds);
    declareRatio("update ratio", "update/scene_walk", "update/bare_virtual_loop", 1.5);
    // A whole frame also runs starts, timed calls and the end of frame: shown, not judged.
    declareRatio("tick ratio", "tick/engine_tick", "tick/bare_virtual_loop", 0);
}

}  // namespace cr::bench
