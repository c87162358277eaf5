#pragma once
// A particle effect. While playing and emitting it spawns `rate` particles a second (and
// `burst` at once when it starts playing), each living `startLifetime` seconds, leaving along
// the object's forward within a cone of `spreadDegrees`, falling with `gravityModifier` times
// gravity, slowed by `drag`. Particles live in world space. Over its life a particle's colour is
// tinted by `colorOverLife` (keys spread evenly; none: it fades out) and its size goes from the
// start size to `sizeAtEnd` times it. It is drawn as a camera-facing square, a square stretched
// along its flight ("stretched") or a square lying on the ground ("ground"); all of a frame's
// particles go out in one instanced draw, and colour and size are worked out only then, so a
// run with nothing to draw pays for the motion alone. Emission also follows the distance the
// emitter travels (`ratePerMetre`), and game code may place particles itself (`emitAt`,
// `layMark`). A full system drops new particles, or with `recycleOldest` reuses the oldest
// (marks that stay until newer ones need their place).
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
    float size = 1;      // at birth
    Color color;         // at birth, before the tint over its life
    float rotation = 0;  // degrees about the way it faces
    float spin = 0;      // degrees a second
    Vec3 along;          // "ground": the mark's length and direction on the ground
    Vec3 normal{0, 1, 0};
};

enum class ParticleLook { Billboard, Stretched, Ground };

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
    std::string texture;                   // content path of a PNG; empty: a soft round dot
    std::vector<Color> colorOverLife;      // tints spread evenly over a life; empty: fade out
    std::vector<Color> palette;            // when given, each particle is born in one of these
    float sizeAtEnd = 1;                   // times the start size, at the end of a life
    float sizeVariation = 0;               // start sizes vary by up to this share either way
    float speedVariation = 0;              // start speeds, likewise
    float drag = 0;                        // share of its speed a particle loses a second
    float spinDegrees = 0;                 // particles turn at up to this many degrees a second
    float ratePerMetre = 0;                // more particles for each metre the emitter travels
    std::string renderMode = "billboard";  // "billboard", "stretched" or "ground"
    float stretch = 0.04f;  // "stretched": seconds of flight a particle's streak spans
    bool squares = false;   // hard-edged squares instead of soft dots, without a texture
    bool recycleOldest = false;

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
    // `count` particles at a world position, leaving within the cone around `direction` (zero:
    // the emitter's forward), whether or not the system is emitting.
    void emitAt(Vec3 position, Vec3 direction, int count);
    // The same, born in `color` (dust in the colour of the ground it came off).
    void emitAt(Vec3 position, Vec3 direction, int count, Color color);
    // One still particle lying on the ground, `along` long (and pointing) and startSize wide.
    void layMark(Vec3 position, Vec3 normal, Vec3 along);
    // A particle's look at its age: the start colour tinted over its life, and its size.
    Color colorOf(const Particle& particle) const;
    float sizeOf(const Particle& particle) const;
    ParticleLook look() const;

    static void check(const ParticleSystem& system, FieldContext& context);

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
            .field("colorOverLife", &ParticleSystem::colorOverLife)
            .field("palette", &ParticleSystem::palette)
            .field("sizeAtEnd", &ParticleSystem::sizeAtEnd)
            .field("sizeVariation", &ParticleSystem::sizeVariation)
            .field("speedVariation", &ParticleSystem::speedVariation)
            .field("drag", &ParticleSystem::drag)
            .field("spinDegrees", &ParticleSystem::spinDegrees)
            .field("ratePerMetre", &ParticleSystem::ratePerMetre)
            .field("renderMode", &ParticleSystem::renderMode)
            .field("stretch", &ParticleSystem::stretch)
            .field("squares", &ParticleSystem::squares)
            .field("recycleOldest", &ParticleSystem::recycleOldest)
            .check(&ParticleSystem::check)
            .operation("Play", &ParticleSystem::Play)
            .operation("Stop", &ParticleSystem::Stop)
            .operation("Clear", &ParticleSystem::Clear);
    }

private:
    friend class RenderService;
    void spawn(int count);
    void spawnAt(int count, Vec3 origin, Vec3 forward, const Color* color = nullptr);
    Particle& place();  // a slot for a new particle; null-free: callers check room first
    bool hasRoom() const;
    void emitByDistance();

    bool playing_ = false;
    bool burstPending_ = false;
    float elapsed_ = 0;  // since it started playing
    float toEmit_ = 0;   // fraction of a particle carried to the next frame
    Vec3 lastPosition_;  // the emitter's, at the last step: distance emission
    bool hasLastPosition_ = false;
    std::vector<Particle> particles_;
    RenderSlot slot_;
};

}  // namespace cr
