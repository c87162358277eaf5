/*
 * Turns a collision into particle bursts. The handler drops out early when nothing can be drawn or
 * the last spray is too recent, then measures the knock and emits the same count at each contact.
 */
#include "vehicle/ImpactSparks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderService.h"

namespace cr {

namespace {

constexpr double kSprayGapSeconds = 0.15;

}  // namespace

void ImpactSparks::onCollisionEnter(const Collision& collision) {
    ParticleSystem* system = sparks.get();
    const auto* render = engine().find<RenderService>();
    if (system == nullptr || render == nullptr || !render->isDrawing() ||
        collision.contacts.empty()) {
        return;
    }
    const double now = time().levelTime();
    // A negative lastSpray_ means nothing has sprayed yet, so the first knock is never held back.
    if (lastSpray_ >= 0 && now - lastSpray_ < kSprayGapSeconds) {
        return;
    }
    float closing = 0;
    for (const ContactPoint& contact : collision.contacts) {
        closing = std::max(closing, std::abs(dot(collision.relativeVelocity, contact.normal)));
    }
    if (closing < sparksFrom) {
        return;
    }
    // Stamped only once the knock is hard enough, so a soft touch does not silence a hard one just
    // after it.
    lastSpray_ = now;
    // With the defaults, 4 m/s gives 8 sparks, 9.5 m/s gives 16 and 15 m/s gives 24. The 0.01
    // floor avoids dividing by zero when both speeds are equal.
    const float share =
        std::clamp((closing - sparksFrom) / std::max(sparksFull - sparksFrom, 0.01f), 0.0f, 1.0f);
    const int count = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(most) * (0.35f + 0.65f * share))));
    for (const ContactPoint& contact : collision.contacts) {
        // The normal points at us from the other collider: the sparks fly back off it.
        system->emitAt(contact.point, contact.normal + Vec3{0, 0.5f, 0}, count);
    }
}

}  // namespace cr
