#include "platform/core/Engine.h"

#include <algorithm>

namespace cr {

Engine::Engine(Log& log, std::uint64_t seed)
    : log_(log),
      scheduler_(log),
      random_(seed),
      effectsRandom_(seed ^ 0x9e3779b97f4a7c15ULL),
      scene_(std::make_unique<Scene>(*this, "Empty", -1)) {
    scene_->activate();
}

Engine::~Engine() {
    shutdown();
}

void Engine::setScene(std::unique_ptr<Scene> scene) {
    for (EngineService* s : phases_) {
        s->sceneUnloading(*this, *scene_);
    }
    scene_->unload();
    scene_ = std::move(scene);
    time_.resetLevelTime();
    stepAccumulator_ = 0;
    scene_->activate();
    for (EngineService* s : phases_) {
        s->sceneLoaded(*this, *scene_);
    }
}

void Engine::tick(float frameSeconds) {
    time_.beginFrame(frameSeconds);
    scheduler_.beginFrame();  // next-frame waits asked for until now resume in this frame
    for (EngineService* s : phases_) {
        s->beginFrame(*this);  // input: edges are valid for this frame only
    }
    scene_->runStarts();                  // components enabled last frame start before any update
    stepPhysics();                        // 0..n fixed steps; contacts delivered after each step
    scene_->runUpdates();                 // objects created here start next frame
    scheduler_.runDue(time_.gameTime());  // timed calls and sequences, in due order
    scene_->runLateUpdates();             // cameras follow what the updates moved
    for (EngineService* s : phases_) {
        s->draw(*this);
    }
    scene_->runGui();
    endOfFrame();  // deferred destroys, then a scene switch, then the store flush
    time_.endFrame();
}

void Engine::stepPhysics() {
    stepAccumulator_ += time_.frameSeconds();
    int steps = 0;
    while (stepAccumulator_ >= Time::kStepSeconds - 1e-9) {
        if (steps == kMaxStepsPerFrame) {
            // A slow frame slows the game instead of spiralling into ever more steps.
            stepAccumulator_ = 0;
            break;
        }
        time_.setInPhysicsStep(true);
        scene_->runStarts();
        scene_->runFixedUpdates();
        for (EngineService* s : phases_) {
            s->physicsStep(*this, Time::kStepSeconds);
        }
        time_.setInPhysicsStep(false);
        stepAccumulator_ -= Time::kStepSeconds;
        ++steps;
    }
}

void Engine::endOfFrame() {
    scene_->destroyPending();
    if (pendingScene_) {
        SceneBuilder builder = std::move(pendingScene_);
        pendingScene_ = nullptr;
        if (std::unique_ptr<Scene> next = builder(*this)) {
            setScene(std::move(next));
        }
    }
    for (EngineService* s : phases_) {
        s->endOfFrame(*this);
    }
}

void Engine::shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    scene_->runApplicationQuit();
    for (EngineService* s : phases_) {
        s->sceneUnloading(*this, *scene_);
    }
    scene_->unload();
    for (EngineService* s : phases_) {
        s->shutdown(*this);
    }
}

}  // namespace cr
