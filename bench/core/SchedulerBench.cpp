// A scheduler pass should cost what falls due, not what is pending: the same pass is timed
// with 1,000 and with 100,000 calls waiting far in the future, alternately.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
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
constexpr int kPassesPerSample = 2'000;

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
    int pending;

    explicit SchedulerWorld(int pendingCalls) : pending(pendingCalls) {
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
    void checkPending() {
        if (engine.scheduler().pendingCalls() != static_cast<std::size_t>(pending)) {
            throw std::logic_error("a pass did not run exactly the calls that fell due");
        }
    }
};

// Passes in which `due` calls fall due; only the passes are timed, not making the calls.
double passes(SchedulerWorld& world, int due) {
    Scheduler& scheduler = world.engine.scheduler();
    const double now = world.engine.time().gameTime();
    const long before = world.runs();
    double seconds = 0;
    const int count = due == 0 ? kPassesPerSample : std::max(1, kPassesPerSample / due * 10);
    for (int p = 0; p < count; ++p) {
        for (int i = 0; i < due; ++i) {
            world.owners[i % kOwners]->invoke("Ping", 0);
        }
        seconds += secondsOf([&] { scheduler.runDue(now); });
    }
    if (world.runs() - before != static_cast<long>(count) * due) {
        throw std::logic_error("a pass did not run the calls that fell due");
    }
    world.checkPending();
    return seconds;
}

// Destroying a component cancels its calls; that should not depend on everyone else's calls.
double destroys(SchedulerWorld& world) {
    Scene& scene = world.engine.scene();
    double seconds = 0;
    for (int i = 0; i < kPassesPerSample; ++i) {
        GameObject& object = scene.createObject("Doomed");
        object.addComponent<TimedTarget>().invoke("Ping", kFarFuture);
        seconds += secondsOf([&] {
            scene.destroy(object);
            scene.destroyPending();
        });
    }
    world.checkPending();
    return seconds;
}

}  // namespace

void registerSchedulerBenchmarks() {
    auto few = std::make_shared<SchedulerWorld>(kFewPending);
    auto many = std::make_shared<SchedulerWorld>(kManyPending);
    for (int due : {0, 10, 100, 1000}) {
        registerPair({"timed calls ratio, " + std::to_string(due) + " due: 100,000 / 1,000 pending",
                      "pair/timed_calls/due:" + std::to_string(due),
                      [many, due] { return passes(*many, due); },
                      [few, due] { return passes(*few, due); }, 3.0});
    }
    // Shown, not judged: cancelling costs the owner's own calls, so this stays near 1.
    registerPair({"destroy with calls pending ratio: 100,000 / 1,000 pending",
                  "pair/destroy_component", [many] { return destroys(*many); },
                  [few] { return destroys(*few); }, 0});
}

}  // namespace cr::bench
