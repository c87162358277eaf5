// What the scene's walk adds on top of the virtual calls it makes: the same components are
// driven through the scene (or a whole engine frame) and by a bare loop, alternately.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/core/CoreBenchmarks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace cr::bench {

namespace {

constexpr int kComponents = 10'000;
constexpr int kPassesPerSample = 100;

// An update with nothing in it; the barrier keeps the call from being optimised away.
class EmptyUpdate : public Behaviour {
public:
    void start() override { started = true; }
    void fixedUpdate() override { benchmark::DoNotOptimize(this); }
    void update() override { benchmark::DoNotOptimize(this); }
    void lateUpdate() override { benchmark::DoNotOptimize(this); }
    void onGui() override { benchmark::DoNotOptimize(this); }
    bool started = false;
};

// A component that overrides no frame hook, as most of a level's UI does.
class Inert : public Behaviour {};

// One object per component, all started, as after the first frame of a level.
struct UpdateWorld {
    Log log{false};
    Engine engine{log};
    std::vector<Behaviour*> components;

    UpdateWorld() {
        components.reserve(kComponents);
        for (int i = 0; i < kComponents; ++i) {
            GameObject& object = engine.scene().createObject("Car " + std::to_string(i));
            components.push_back(&object.addComponent<EmptyUpdate>());
        }
        engine.scene().runStarts();
        for (Behaviour* b : components) {
            if (!static_cast<EmptyUpdate*>(b)->started) {
                throw std::logic_error("not every component was started");
            }
        }
    }
};

// 10,000 components of which one in ten updates: the walk should cost the ones that do.
struct MixedWorld {
    Log log{false};
    Engine engine{log};
    std::vector<Behaviour*> updating;

    MixedWorld() {
        for (int i = 0; i < kComponents; ++i) {
            GameObject& object = engine.scene().createObject("Widget " + std::to_string(i));
            if (i % 10 == 0) {
                updating.push_back(&object.addComponent<EmptyUpdate>());
            } else {
                object.addComponent<Inert>();
            }
        }
        engine.scene().runStarts();
    }
};

}  // namespace

void registerUpdateBenchmarks() {
    auto mixed = std::make_shared<MixedWorld>();
    registerPair({"update ratio, 1 in 10 overriding: scene walk / bare loop over those",
                  "pair/update_mixed",
                  [mixed] {
                      return secondsOf([&] {
                          for (int i = 0; i < kPassesPerSample * 10; ++i) {
                              mixed->engine.scene().runUpdates();
                          }
                      });
                  },
                  [mixed] {
                      return secondsOf([&] {
                          for (int i = 0; i < kPassesPerSample * 10; ++i) {
                              for (Behaviour* b : mixed->updating) {
                                  b->update();
                              }
                          }
                      });
                  },
                  1.5});
    auto world = std::make_shared<UpdateWorld>();
    registerPair({"update ratio: scene walk / bare virtual loop, 10,000 components", "pair/update",
                  [world] {
                      return secondsOf([&] {
                          for (int i = 0; i < kPassesPerSample; ++i) {
                              world->engine.scene().runUpdates();
                          }
                      });
                  },
                  [world] {
                      return secondsOf([&] {
                          for (int i = 0; i < kPassesPerSample; ++i) {
                              for (Behaviour* b : world->components) {
                                  b->update();
                              }
                          }
                      });
                  },
                  1.5});
    // A frame of exactly one physics step, so each component gets four hooks per frame. A
    // whole frame also runs starts, timed calls and the end of frame: shown, not judged.
    registerPair({"tick ratio: engine frame / bare loops of its four hooks", "pair/tick",
                  [world] {
                      return secondsOf([&] {
                          for (int i = 0; i < kPassesPerSample; ++i) {
                              world->engine.tick(Time::kStepSeconds);
                          }
                      });
                  },
                  [world] {
                      return secondsOf([&] {
                          for (int i = 0; i < kPassesPerSample; ++i) {
                              for (Behaviour* b : world->components) {
                                  b->fixedUpdate();
                              }
                              for (Behaviour* b : world->components) {
                                  b->update();
                              }
                              for (Behaviour* b : world->components) {
                                  b->lateUpdate();
                              }
                              for (Behaviour* b : world->components) {
                                  b->onGui();
                              }
                          }
                      });
                  },
                  0});
}

}  // namespace cr::bench
