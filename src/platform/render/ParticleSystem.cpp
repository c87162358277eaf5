/*
 * Steps particles by the frame time and spawns new ones in world space. Enabling enters the system
 * with the render service, disabling takes it out and drops its particles. Each step moves and
 * retires the old particles first, then emits, so new ones start at age zero at the emitter.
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

}  // namespace

void ParticleSystem::onEnable() {
    if (playOnAwake) {
        Play();
    }
    if (auto* service = engine().find<RenderService>()) {
        service->add(*this);
    }
}

void ParticleSystem::onDisable() {
    playing_ = false;
    particles_.clear();
    if (auto* service = engine().find<RenderService>()) {
        service->remove(*this);
    }
}

// Restarts the clock and the burst but leaves live particles alone; call Clear as well for an
// empty start.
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
    // The search starts at the own object, so other particle systems beside this one count too. It
    // asks each with `false`, as it walks the children itself.
    return withChildren && anyAlive(gameObject());
}

void ParticleSystem::update() {
    simulate(time().frameSeconds());
}

void ParticleSystem::simulate(float seconds) {
    if (seconds <= 0) {
        return;
    }
    Vec3 fall = kGravity * (gravityModifier * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        // Velocity changes before position, so the order of these lines affects the path.
        p.velocity += fall;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) {
        return;
    }
    if (burstPending_) {
        burstPending_ = false;
        spawn(std::max(burst, 0));
    }
    elapsed_ += seconds;
    if (emissionEnabled && rate > 0) {
        toEmit_ += rate * seconds;
        // Whole particles leave, the fraction waits: at rate 20 and steps of 0.08 s, 1.6 spawns
        // one and keeps 0.6, then 2.2 spawns two and keeps 0.2.
        int count = static_cast<int>(toEmit_);
        toEmit_ -= static_cast<float>(count);
        spawn(count);
    }
    // Tested after emission, so the step that reaches `duration` still emits in full.
    if (!loop && elapsed_ >= duration) {
        playing_ = false;
    }
}

void ParticleSystem::spawn(int count) {
    // Particles over the cap are dropped, not owed: with 495 of 500 alive, a count of 20 spawns 5.
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    if (count <= 0) {
        return;
    }
    Random& random = engine().effectsRandom();
    Vec3 origin = transform().position();
    Quat rotation = transform().rotation();
    for (int i = 0; i < count; ++i) {
        // A direction in the cone around forward, spread evenly over its cap.
        float cosMax = std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kDegToRad);
        // Drawing the cosine evenly, not the angle, keeps directions from crowding around the
        // axis.
        float cosTheta = random.range(cosMax, 1.0f);
        float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        float phi = random.range(0.0f, 2 * kPi);
        Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * startSpeed;
        // Kept above zero because the fade divides age by lifetime.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        particles_.push_back(p);
    }
}

}  // namespace cr
