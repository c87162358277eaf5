/*
 * Simulates particles and decides when and where new ones are born. A step moves and ages the
 * living, removes the dead, then emits: first a pending burst, then by time, then by distance
 * travelled. Emission and the `emitAt` calls meet in `spawnAt`, while `layMark` fills its particle
 * itself; both get their slot from `place`, which needs `maxParticles` above 0. Colour and size at
 * a given age are computed on request and not stored.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderService.h"

namespace cr {

namespace {

constexpr Vec3 kGravity{0, -9.81f, 0};
// Distance emission ignores jumps further than this in one frame: a teleport, not travel.
constexpr float kLongestStride = 20.0f;
// Each particle is a draw instance: a cap keeps one system from flooding a software rasterizer.
constexpr int kMostParticles = 4000;

Color lerpColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color operator*(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

[[noreturn]] void fail(const char* field, const std::string& what) {
    throw FieldCheckError(field, what);
}

// Asks each system about itself alone, since the recursion here already visits the children. The
// object's own components count too, so a second system beside the first keeps it alive.
bool anyAlive(const GameObject& object) {
    for (const auto& component : object.components()) {
        auto* system = dynamic_cast<const ParticleSystem*>(component.get());
        if (system != nullptr && !system->isDestroyed() && system->isAlive(false)) {
            return true;
        }
    }
    for (const GameObject* child : object.children()) {
        if (anyAlive(*child)) {
            return true;
        }
    }
    return false;
}

// `count` must be above 0; callers test for an empty palette first.
std::size_t pick(Random& random, std::size_t count) {
    return static_cast<std::size_t>(random.range(0, static_cast<int>(count)));
}

// A factor around 1: a share of 0.25 gives 0.75 to 1.25. Without a share nothing is drawn from the
// generator.
float varied(Random& random, float share) {
    return share > 0 ? 1 + random.range(-share, share) : 1;
}

}  // namespace

void ParticleSystem::onEnable() {
    if (playOnAwake) {
        Play();
    }
    if (auto* service = engine().find<RenderService>()) {
        service->add(*this);
    }
}

// Particles are dropped at once, unlike with `Stop`, so enabling the system again starts with
// none.
void ParticleSystem::onDisable() {
    playing_ = false;
    particles_.clear();
    if (auto* service = engine().find<RenderService>()) {
        service->remove(*this);
    }
}

// Also restarts a system already playing: the clock and the carried fraction go back to zero and
// another burst is due, while living particles stay.
void ParticleSystem::Play() {
    playing_ = true;
    elapsed_ = 0;
    toEmit_ = 0;
    burstPending_ = true;  // spawned in the first step, so the burst read is the current one
}

bool ParticleSystem::isAlive(bool withChildren) const {
    if (playing_ || !particles_.empty()) {
        return true;
    }
    return withChildren && anyAlive(gameObject());
}

void ParticleSystem::update() {
    simulate(time().frameSeconds());
}

void ParticleSystem::check(const ParticleSystem& system, FieldContext&) {
    const std::string& mode = system.renderMode;
    if (mode != "billboard" && mode != "stretched" && mode != "ground") {
        fail("renderMode",
             "must be \"billboard\", \"stretched\" or \"ground\", not \"" + mode + "\"");
    }
    if (system.maxParticles < 0 || system.maxParticles > kMostParticles) {
        fail("maxParticles", "must lie between 0 and " + std::to_string(kMostParticles) + ", not " +
                                 std::to_string(system.maxParticles));
    }
    if (system.ratePerMetre < 0) {
        fail("ratePerMetre", "must not be below 0, not " + std::to_string(system.ratePerMetre));
    }
}

ParticleLook ParticleSystem::look() const {
    if (renderMode == "stretched") {
        return ParticleLook::Stretched;
    }
    return renderMode == "ground" ? ParticleLook::Ground : ParticleLook::Billboard;
}

// With no keys only alpha fades, to 0 at the end of life. With three keys at t = 0.75, `at` is
// 1.5, so the tint lies halfway between keys 1 and 2.
Color ParticleSystem::colorOf(const Particle& particle) const {
    const float t = clamp01(particle.age / particle.lifetime);
    if (colorOverLife.empty()) {
        Color color = particle.color;
        color.a *= 1 - t;
        return color;
    }
    if (colorOverLife.size() == 1) {
        return particle.color * colorOverLife.front();
    }
    const float at = t * static_cast<float>(colorOverLife.size() - 1);
    // At t = 1 `at` is the last index; holding `key` one below it keeps `key + 1` inside the list,
    // and the blend becomes 1.
    const auto key = std::min(static_cast<std::size_t>(at), colorOverLife.size() - 2);
    const Color tint =
        lerpColor(colorOverLife[key], colorOverLife[key + 1], at - static_cast<float>(key));
    return particle.color * tint;
}

float ParticleSystem::sizeOf(const Particle& particle) const {
    const float t = clamp01(particle.age / particle.lifetime);
    // A size of 0.5 with `sizeAtEnd` 3 is 0.5 * (1 + 2 * 0.5) = 1.0 at half its life.
    return particle.size * (1 + (sizeAtEnd - 1) * t);
}

void ParticleSystem::simulate(float seconds) {
    if (seconds <= 0) {
        return;
    }
    Vec3 fall = kGravity * (gravityModifier * seconds);
    // Drag 0.5 over 0.1 s keeps 0.95 of the speed. The floor at 0 stops a long step with strong
    // drag from turning particles round.
    const float keep = std::max(0.0f, 1 - drag * seconds);
    // Runs before emission, so a newborn is first moved and aged in the next step and starts
    // exactly where it was placed.
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + fall) * keep;
        p.position += p.velocity * seconds;
        p.rotation += p.spin * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // The motion above still ran, so particles live on after a stop. Forgetting the position keeps
    // a later start from laying a trail over the distance moved meanwhile.
    if (!playing_) {
        hasLastPosition_ = false;
        return;
    }
    // Does not look at `emissionEnabled`: the burst comes out even when steady emission is off.
    if (burstPending_) {
        burstPending_ = false;
        spawn(std::max(burst, 0));
    }
    elapsed_ += seconds;
    if (emissionEnabled && rate > 0) {
        toEmit_ += rate * seconds;
        // Whole particles go out and the fraction waits: rate 20 over 0.12 s makes 2.4, so 2 now
        // and 0.4 carried. Without the carry, a low rate at short frames would never emit.
        int count = static_cast<int>(toEmit_);
        toEmit_ -= static_cast<float>(count);
        spawn(count);
    }
    emitByDistance();
    // Tested after emission, so the step that reaches `duration` still emits in full.
    if (!loop && elapsed_ >= duration) {
        playing_ = false;
    }
}

// Only while emitting: a system switched back on starts counting from where it is then.
void ParticleSystem::emitByDistance() {
    const Vec3 here = transform().position();
    if (!emissionEnabled || ratePerMetre <= 0) {
        hasLastPosition_ = false;
        return;
    }
    if (hasLastPosition_) {
        const Vec3 stride = here - lastPosition_;
        const float metres = stride.length();
        // A longer jump emits nothing, but the position is still updated below, so counting goes
        // on from the new place.
        if (metres <= kLongestStride) {
            // Shares its carried fraction with emission by time, so both add up towards the next
            // particle.
            toEmit_ += ratePerMetre * metres;
            int count = static_cast<int>(toEmit_);
            toEmit_ -= static_cast<float>(count);
            // Spread along the stride, so a fast emitter leaves a trail and not clumps.
            for (int i = 0; i < count; ++i) {
                // Four particles sit at 0.25, 0.5, 0.75 and 1 of the stride: the last at the
                // emitter, none at the old position, where the previous step may have put one.
                const float share = (static_cast<float>(i) + 1) / static_cast<float>(count);
                spawnAt(1, lastPosition_ + stride * share, transform().forward());
            }
        }
    }
    lastPosition_ = here;
    hasLastPosition_ = true;
}

void ParticleSystem::spawn(int count) {
    spawnAt(count, transform().position(), transform().forward());
}

void ParticleSystem::emitAt(Vec3 position, Vec3 direction, int count) {
    // A vector this short has no usable direction to normalise, and `spawnAt` needs unit length.
    if (direction.lengthSquared() < 1e-8f) {
        direction = transform().forward();
    }
    spawnAt(count, position, direction.normalized());
}

void ParticleSystem::emitAt(Vec3 position, Vec3 direction, int count, Color color) {
    if (direction.lengthSquared() < 1e-8f) {
        direction = transform().forward();
    }
    spawnAt(count, position, direction.normalized(), &color);
}

// With recycling a full system still has room, as long as the cap is above 0.
bool ParticleSystem::hasRoom() const {
    if (maxParticles <= 0) {
        return false;
    }
    return recycleOldest || static_cast<int>(particles_.size()) < maxParticles;
}

// The reference is good only until the next call, which may grow the vector and move its
// particles.
Particle& ParticleSystem::place() {
    if (static_cast<int>(particles_.size()) < maxParticles) {
        return particles_.emplace_back();
    }
    // Oldest means furthest through its own life, not most seconds: 1 s of 2 goes before 2 s of
    // 10. The slot is then reset so nothing of the old particle carries over.
    auto oldest = std::max_element(particles_.begin(), particles_.end(),
                                   [](const Particle& a, const Particle& b) {
                                       return a.age / a.lifetime < b.age / b.lifetime;
                                   });
    *oldest = Particle{};
    return *oldest;
}

void ParticleSystem::layMark(Vec3 position, Vec3 normal, Vec3 along) {
    if (!hasRoom()) {
        return;
    }
    Particle& p = place();
    p.position = position;
    // Without a usable normal the mark faces straight up.
    p.normal = normal.lengthSquared() > 1e-8f ? normal.normalized() : Vec3{0, 1, 0};
    // Kept unnormalised, as its length is the length of the mark.
    p.along = along;
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    p.color =
        palette.empty() ? startColor : palette[pick(engine().effectsRandom(), palette.size())];
}

// `forward` must be a unit vector. Without recycling the count is cut to the free places; with it
// the full count is born, each one past the cap replacing an older particle.
void ParticleSystem::spawnAt(int count, Vec3 origin, Vec3 forward, const Color* color) {
    if (!recycleOldest) {
        count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    }
    if (count <= 0 || maxParticles <= 0) {
        return;
    }
    Random& random = engine().effectsRandom();
    // Any two axes across `forward` make the cone; which two does not matter, it is round.
    const Vec3 reference = std::abs(forward.y) > 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 across = cross(reference, forward).normalized();
    const Vec3 up = cross(forward, across);
    // The spread is measured from the axis, so 25 allows up to 25 degrees to each side. At 0 the
    // cosine is 1 and all leave straight ahead; at 180 it is -1 and they leave in every direction.
    const float cosMax = std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kDegToRad);
    for (int i = 0; i < count; ++i) {
        // A direction in the cone around forward, spread evenly over its cap.
        float cosTheta = random.range(cosMax, 1.0f);
        // Rounding could take the difference just below zero, and the root would then be NaN.
        float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        float phi = random.range(0.0f, 2 * kPi);
        Vec3 direction = across * (sinTheta * std::cos(phi)) + up * (sinTheta * std::sin(phi)) +
                         forward * cosTheta;
        Particle& p = place();
        p.position = origin;
        p.velocity = direction * (startSpeed * varied(random, speedVariation));
        // Ages are divided by the lifetime, so it must stay above zero.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize * varied(random, sizeVariation);
        if (color != nullptr) {
            p.color = *color;
        } else {
            p.color = palette.empty() ? startColor : palette[pick(random, palette.size())];
        }
        // Without spin the rotation stays 0, so the squares all sit upright instead of at random
        // angles.
        if (spinDegrees != 0) {
            p.rotation = random.range(0.0f, 360.0f);
            p.spin = random.range(-spinDegrees, spinDegrees);
        }
    }
}

}  // namespace cr
