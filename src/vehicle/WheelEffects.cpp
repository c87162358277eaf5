#include "vehicle/WheelEffects.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"

namespace cr {

namespace {

// A tyre that jumps further than this between frames was put somewhere, it did not roll.
constexpr float kLongestRoll = 5.0f;
// Pale grey smoke from a tyre sliding on a hard surface, a puff every so many metres.
constexpr GroundDust kTyreSmoke{{0.78f, 0.78f, 0.76f, 0.55f}, 0};
constexpr float kSmokePerMetre = 1.5f;

struct NamedDust {
    std::string_view name;
    GroundDust dust;
};

// Loose ground throws up its own colour; grass shows the earth below it, and less of it.
constexpr NamedDust kDusts[] = {
    {"sand", {{0.86f, 0.74f, 0.52f, 0.6f}, 2.5f}},
    {"snow", {{0.96f, 0.97f, 1.0f, 0.75f}, 3.0f}},
    {"dirt", {{0.55f, 0.42f, 0.30f, 0.6f}, 2.5f}},
    {"grass", {{0.50f, 0.42f, 0.30f, 0.45f}, 1.0f}},
};

std::string_view stemOf(std::string_view path) {
    if (auto slash = path.find_last_of('/'); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    return path.substr(0, path.find('.'));
}

GroundDust dustUnder(const WheelHit& hit) {
    if (hit.collider == nullptr) {
        return kTyreSmoke;
    }
    const auto* look = hit.collider->gameObject().getComponent<MeshRenderer>();
    return look != nullptr ? groundDustFor(look->material().texture) : kTyreSmoke;
}

}  // namespace

GroundDust groundDustFor(const std::string& texture) {
    const std::string_view stem = stemOf(texture);
    for (const NamedDust& named : kDusts) {
        if (stem == named.name) {
            return named.dust;
        }
    }
    return kTyreSmoke;
}

void WheelEffects::onEnable() {
    // Back on the ground: a mark starts afresh, not joined across the jump.
    tracks_ = {};
}

void WheelEffects::update() {
    const auto* render = engine().find<RenderService>();
    if (render == nullptr || !render->isDrawing()) {
        return;
    }
    const std::size_t count = std::min(wheels.size(), kMostWheels);
    for (std::size_t i = 0; i < count; ++i) {
        const WheelCollider* wheel = wheels[i].get();
        WheelHit hit;
        Track& track = tracks_[i];
        if (wheel == nullptr || !wheel->isActiveAndEnabled() || !wheel->getGroundHit(hit)) {
            track = {};
            continue;
        }
        const bool slides = sliding(*wheel, hit);
        lay(track, hit, slides);
        throwDust(track, hit, slides);
        track.last = hit.point;
        track.rolling = true;
    }
}

bool WheelEffects::sliding(const WheelCollider& wheel, const WheelHit& hit) const {
    if (std::abs(hit.sidewaysSlip) >= slideFrom) {
        return true;
    }
    return wheel.brakeTorque > 0 && std::abs(hit.forwardSlip) >= dragFrom;
}

void WheelEffects::lay(Track& track, const WheelHit& hit, bool slides) {
    ParticleSystem* system = marks.get();
    if (system == nullptr || !system->isActiveAndEnabled() || !slides) {
        track.marking = false;
        return;
    }
    if (!track.marking || !track.rolling) {
        track.marking = true;
        return;  // the mark begins here; the next frame lays its first piece
    }
    const Vec3 stride = hit.point - track.last;
    const float metres = stride.length();
    if (metres > kLongestRoll || metres < 1e-3f) {
        return;
    }
    // Pieces no longer than markLength, so marks bend with the tyre's path.
    const int pieces = std::max(1, static_cast<int>(std::ceil(metres / markLength)));
    const Vec3 piece = stride * (1.0f / static_cast<float>(pieces));
    for (int k = 0; k < pieces; ++k) {
        const Vec3 centre = track.last + piece * (static_cast<float>(k) + 0.5f);
        // A little longer than the piece, so that pieces overlap and the mark has no gaps.
        system->layMark(centre, hit.normal, piece * 1.3f);
    }
}

void WheelEffects::throwDust(Track& track, const WheelHit& hit, bool slides) {
    ParticleSystem* system = dust.get();
    if (system == nullptr || !system->isActiveAndEnabled() || !track.rolling) {
        return;
    }
    const GroundDust ground = dustUnder(hit);
    const float perMetre = ground.perMetre > 0 ? ground.perMetre : (slides ? kSmokePerMetre : 0);
    const float metres = (hit.point - track.last).length();
    if (perMetre <= 0 || metres > kLongestRoll) {
        track.dustOwed = 0;
        return;
    }
    track.dustOwed += perMetre * metres;
    const int puffs = static_cast<int>(track.dustOwed);
    if (puffs == 0) {
        return;
    }
    track.dustOwed -= static_cast<float>(puffs);
    // Up and back from the way the tyre rolls.
    const float backwards = hit.forwardSlip >= 0 ? -1.0f : 1.0f;
    const Vec3 away = hit.normal + hit.forwardDir * backwards;
    system->emitAt(hit.point, away, puffs, ground.color);
}

}  // namespace cr
