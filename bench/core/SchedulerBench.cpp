// A scheduler pass should cost what falls due, not what is pending: the same pass is timed
// with 1,000 and with 100,000 calls waiting far in the future.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/core/CoreBenchmarks.h"
#include "platform/core/Describe.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace cr::bench {

namespace {

constexpr int kOwners = 100;
constexpr int kFewPending = 1'000;
constexpr int kManyPending = 100'000;
constexpr float kFarFuture = 1.0e6f;

// The target of the timed calls; counts them so a pass that ran nothing is caught.
class TimedTarget : public Behaviour {
public:
    static void describe(Describe<TimedTarget>& d) { d.operation("Ping", &TimedTarget::Ping); }
    void Ping() { ++runs; }
    long runs = 0;
};

// Calls spread over many owners, all due long after the benchmark ends.
struct SchedulerWorld {
    Log log{false};
    Engine engine{log};
    std::vector<TimedTarget*> owners;

    explicit SchedulerWorld(int pending) {
        for (int i = 0; i < kOwners; ++i) {
            GameObject& object = engine.scene().createObject("Timer " + std::to_string(i));
            owners.push_back(&object.addComponent<TimedTarget>());
        }
        engine.scene().runStarts();
        for (int i = 0; i < pending; ++i) {
            // Distinct due times, so the heap has real order to keep.
            owners[i % kOwners]->invoke("Ping", kFarFuture + static_cast<float>(i % 997));
        }
    }
    long runs() const {
        long total = 0;
        for (const TimedTarget* t : owners) {
            total += t->runs;
        }
        return total;
    }
};

void schedulerPass(benchmark::State& state, int pending, int due) {
    SchedulerWorld world(pending);
    Scheduler& scheduler = world.engine.scheduler();
    const double now = world.engine.time().gameTime();
    if (due == 0) {
        for (auto _ : state) {
            scheduler.runDue(now);
        }
    } else {
        // Only the pass is timed; making the due calls is not part of it.
        for (auto _ : state) {
            for (int i = 0; i < due; ++i) {
                world.owners[i % kOwners]->invoke("Ping", 0);
            }
            auto begin = std::chrono::steady_clock::now();
            scheduler.runDue(now);
            auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        }
    }
    if (world.runs() != static_cast<long>(state.iterations()) * due ||
        scheduler.pendingCalls() != static_cast<std::size_t>(pending)) {
        state.SkipWithError("a pass did not run exactly the calls that fell due");
    }
}

// Destroying a component cancels its calls; that should not depend on everyone else's calls.
void destroyWithPending(benchmark::State& state, int pending) {
    SchedulerWorld world(pending);
    Scene& scene = world.engine.scene();
    for (auto _ : state) {
        GameObject& object = scene.createObject("Doomed");
        object.addComponent<TimedTarget>().invoke("Ping", kFarFuture);
        auto begin = std::chrono::steady_clock::now();
        scene.destroy(object);
        scene.destroyPending();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    if (world.engine.scheduler().pendingCalls() != static_cast<std::size_t>(pending)) {
        state.SkipWithError("destroying a component left its timed call behind");
    }
}

std::string passName(int pending, int due) {
    return "timed_calls/pending:" + std::to_string(pending) + "/due:" + std::to_string(due);
}

std::string destroyName(int pending) {
    return "destroy_component/pending:" + std::to_string(pending);
}

}  // namespace

void registerSchedulerBenchmarks() {
    const double minSeconds = 0.1;
    for (int due : {0, 10, 100, 1000}) {
        for (int pending : {kFewPending, kManyPending}) {
            auto* b = benchmark::RegisterBenchmark(passName(pending, due).c_str(), schedulerPass,
                                                   pending, due);
            b->MinTime(minSeconds)->Unit(benchmark::kMicrosecond);
            if (due > 0) {
                b->UseManualTime();
            }
        }
        declareRatio("timed calls ratio, " + std::to_string(due) + " due",
                     passName(kManyPending, due), passName(kFewPending, due), 3.0);
    }
    for (int pending : {kFewPending, kManyPending}) {
        benchmark::RegisterBenchmark(destroyName(pending).c_str(), destroyWithPending, pending)
            ->MinTime(minSeconds)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    // Shown, not judged: cancelling costs the owner's own calls, so this stays near 1.
    declareRatio("destroy with calls pending ratio", destroyName(kManyPending),
                 destroyName(kFewPending), 0);
}

}  // namespace cr::bench
