#pragma once
// The main loop. One tick is one frame, in this order:
//   services' beginFrame (input) -> starts -> 0..n fixed physics steps (step updates, then the
//   services' physicsStep: simulate and deliver contacts) -> frame updates -> timed calls and
//   sequences -> after-frame updates -> draw -> GUI pass -> end of frame (deferred destroys,
//   then a pending scene switch, then the services' endOfFrame: the store flush).
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace cr {

class Engine;

// An engine service that takes part in the frame; every phase is optional.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void beginFrame(Engine&) {}
    virtual void physicsStep(Engine&, float /*stepSeconds*/) {}
    virtual void draw(Engine&) {}
    virtual void endOfFrame(Engine&) {}
    virtual void sceneUnloading(Engine&, Scene&) {}
    virtual void sceneLoaded(Engine&, Scene&) {}
    virtual void shutdown(Engine&) {}
};

// Builds the next scene at the end of the frame; null means it failed (already logged)
// and the current scene stays.
using SceneBuilder = std::function<std::unique_ptr<Scene>(Engine&)>;

class Engine {
public:
    static constexpr int kMaxStepsPerFrame = 5;

    explicit Engine(Log& log, std::uint64_t seed = 1);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Log& log() const { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    // Visual randomness (particles): a stream of its own, so effects never shift the game's draws.
    Random& effectsRandom() { return effectsRandom_; }
    Scene& scene() { return *scene_; }

    // Services are owned by the caller and must outlive the engine's use of them. The frame runs
    // each phase over the services in the order they were first provided; a service provided
    // for a type that already has one takes that one's place, so the old one runs no more.
    template <class T>
    void provide(T& service) {
        void*& slot = services_[std::type_index(typeid(T))];
        if constexpr (std::is_base_of_v<EngineService, T>) {
            EngineService* previous = slot != nullptr ? static_cast<T*>(slot) : nullptr;
            auto at = std::find(phases_.begin(), phases_.end(), previous);
            if (previous != nullptr && at != phases_.end()) {
                *at = &service;
            } else {
                phases_.push_back(&service);
            }
        }
        slot = &service;
    }
    template <class T>
    T* find() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& get() const {
        T* service = find<T>();
        if (service == nullptr) {
            throw std::logic_error("engine service missing: " + shortTypeName(typeid(T)));
        }
        return *service;
    }

    // Replaces the current scene now: the old one unloads, the new one goes live.
    void setScene(std::unique_ptr<Scene> scene);
    // Replaces it at the end of this frame.
    void requestScene(SceneBuilder builder) { pendingScene_ = std::move(builder); }
    bool sceneRequested() const { return static_cast<bool>(pendingScene_); }

    void tick(float frameSeconds);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Set once shutdown() begins: the scene then goes for good.
    bool shuttingDown() const { return shutDown_; }
    // Application-quit hooks, the scene's unload, then the services' shutdown. Idempotent.
    void shutdown();

private:
    void stepPhysics();
    void endOfFrame();

    Log& log_;
    Time time_;
    Scheduler scheduler_;
    Random random_;
    Random effectsRandom_;
    std::unique_ptr<Scene> scene_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<EngineService*> phases_;
    SceneBuilder pendingScene_;
    double stepAccumulator_ = 0;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

}  // namespace cr
