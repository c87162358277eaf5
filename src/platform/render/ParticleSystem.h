#pragma once
// A particle effect's state: playing, and whether it emits. The headless backend keeps only
// this state; a drawing backend spawns particles from it.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace cr {

class ParticleSystem : public Behaviour {
public:
    bool playOnAwake = true;
    bool emissionEnabled = true;
    float rate = 20.0f;  // particles a second while emitting
    float duration = 1.0f;
    bool loop = true;
    Color startColor;

    void onEnable() override;
    void onDisable() override { playing_ = false; }

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emissionEnabled; }

    static void describe(Describe<ParticleSystem>& d) {
        d.field("playOnAwake", &ParticleSystem::playOnAwake)
            .field("emissionEnabled", &ParticleSystem::emissionEnabled)
            .field("rate", &ParticleSystem::rate)
            .field("duration", &ParticleSystem::duration)
            .field("loop", &ParticleSystem::loop)
            .field("startColor", &ParticleSystem::startColor)
            .operation("Play", &ParticleSystem::Play)
            .operation("Stop", &ParticleSystem::Stop);
    }

private:
    bool playing_ = false;
};

}  // namespace cr
