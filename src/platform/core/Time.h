#pragma once
// Game time. Everything the simulation sees is scaled by the time scale, so waits and
// physics stand still at scale 0; only the unscaled values keep running.
#include <cstdint>

namespace cr {

class Time {
public:
    static constexpr float kStepSeconds = 0.02f;

    // Frame time, scaled; inside a physics step it is the step time, as components expect.
    float frameSeconds() const { return inStep_ ? kStepSeconds : frameSeconds_; }
    float unscaledFrameSeconds() const { return unscaledFrameSeconds_; }
    float stepSeconds() const { return kStepSeconds; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Scaled seconds since the current scene was loaded.
    double levelTime() const { return levelTime_; }
    // Scaled seconds since the run started; what timed calls count in.
    double gameTime() const { return gameTime_; }
    // Unscaled seconds since the run started.
    double realTime() const { return realTime_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inStep_; }

    // Driven by the engine.
    void beginFrame(float unscaledSeconds) {
        unscaledFrameSeconds_ = unscaledSeconds;
        frameSeconds_ = unscaledSeconds * timeScale_;
        gameTime_ += frameSeconds_;
        levelTime_ += frameSeconds_;
        realTime_ += unscaledSeconds;
    }
    void endFrame() { ++frameCount_; }
    void setInPhysicsStep(bool inStep) { inStep_ = inStep; }
    void resetLevelTime() { levelTime_ = 0; }

private:
    float frameSeconds_ = 0;
    float unscaledFrameSeconds_ = 0;
    float timeScale_ = 1;
    double levelTime_ = 0;
    double gameTime_ = 0;
    double realTime_ = 0;
    std::int64_t frameCount_ = 0;
    bool inStep_ = false;
};

}  // namespace cr
