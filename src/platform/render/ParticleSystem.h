#pragma once
// A particle effect. While playing and emitting it spawns `rate` particles a second (and
// `burst` at once when it starts playing), each living `startLifetime` seconds, leaving along
// the object's forward within a cone of `spreadDegrees`, falling with `gravityModifier` times
// gravity and fading out. Particles live in world space and are drawn as camera-facing squares.
// Stop ends emission; the particles already out live on, so the system stays alive until the
// last one dies. The simulation runs in the frame update in game time, and draws from the
// engine's effects stream, never the game's generator, so effects cannot change a replay.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/render/RenderSlot.h"

namespace cr {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
};

class ParticleSystem : public Behaviour {
public:
    bool playOnAwake = true;
    bool emissionEnabled = true;
    float rate = 20.0f;  // particles a second while emitting
    int burst = 0;       // particles at once when it starts playing
    float duration = 1.0f;
    bool loop = true;
    Color startColor;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 0.5f;
    float spreadDegrees = 25.0f;
    float gravityModifier = 0.0f;
    int maxParticles = 500;
    std::string texture;  // content path of a PNG; empty: a soft round dot

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void Play();
    void Stop() { playing_ = false; }
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emissionEnabled; }
    // Playing or holding particles; with children, any system below counts too.
    bool isAlive(bool withChildren = true) const;
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the simulation; the frame update calls it with the frame time.
    void simulate(float seconds);

    static void describe(Describe<ParticleSystem>& d) {
        d.field("playOnAwake", &ParticleSystem::playOnAwake)
            .field("emissionEnabled", &ParticleSystem::emissionEnabled)
            .field("rate", &ParticleSystem::rate)
            .field("burst", &ParticleSystem::burst)
            .field("duration", &ParticleSystem::duration)
            .field("loop", &ParticleSystem::loop)
            .field("startColor", &ParticleSystem::startColor)
            .field("startLifetime", &ParticleSystem::startLifetime)
            .field("startSpeed", &ParticleSystem::startSpeed)
            .field("startSize", &ParticleSystem::startSize)
            .field("spreadDegrees", &ParticleSystem::spreadDegrees)
            .field("gravityModifier", &ParticleSystem::gravityModifier)
            .field("maxParticles", &ParticleSystem::maxParticles)
            .field("texture", &ParticleSystem::texture)
            .operation("Play", &ParticleSystem::Play)
            .operation("Stop", &ParticleSystem::Stop)
            .operation("Clear", &ParticleSystem::Clear);
    }

private:
    friend class RenderService;
    void spawn(int count);

    bool playing_ = false;
    bool burstPending_ = false;
    float elapsed_ = 0;  // since it started playing
    float toEmit_ = 0;   // fraction of a particle carried to the next frame
    std::vector<Particle> particles_;
    RenderSlot slot_;
};

}  // namespace cr
