#include "autopilot/RoadSense.h"

#include <algorithm>
#include <cmath>

#include "autopilot/Course.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace cr {

namespace {

constexpr float kEyeHeight = 0.5f;  // above the vehicle's origin: below a barrier's top
constexpr float kHalfWidth = 1.2f;  // the vehicle's, with a little room
constexpr float kSteepest = 0.6f;   // a surface whose normal leans less than this up is a wall
constexpr float kLookDown = 8;
constexpr float kDeepestDrop = 4;  // ground further below than this is a fall
// What turning a right angle away from the way wanted is worth, against a way open to the full
// reach.
constexpr float kAsideCost = 0.5f;

}  // namespace

Vec3 RoadSense::direction(const VehicleState& state, float heading) {
    const float a = heading * kDegToRad;
    return flat(state.forward).normalized() * std::cos(a) +
           flat(state.right).normalized() * std::sin(a);
}

bool RoadSense::isGoal(const GameObject& object) const {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (std::find(goals_.begin(), goals_.end(), o) != goals_.end()) {
            return true;
        }
    }
    return false;
}

float RoadSense::freeDistance(const VehicleState& state, float heading, float reach,
                              bool mindDrops) {
    const Vec3 way = direction(state, heading);
    const Vec3 across = direction(state, heading + 90);
    const Vec3 eye = state.position + Vec3::up() * kEyeHeight;
    RaycastFilter filter;
    filter.ignoreObject = &vehicle_;
    float free = reach;
    for (float side : {-kHalfWidth, 0.0f, kHalfWidth}) {
        const auto hit = physics_.raycast(eye + across * side, way, free, filter);
        if (hit && hit->normal.y < kSteepest && !isGoal(hit->gameObject())) {
            free = hit->distance;
        }
    }
    if (mindDrops && free >= reach) {
        const Vec3 end = eye + way * reach;
        const auto ground =
            physics_.raycast(end + Vec3::up() * 3.0f, -Vec3::up(), kLookDown, filter);
        if (!ground || ground->point.y < state.position.y - kDeepestDrop) {
            free = reach * 0.5f;  // a way over the edge is worse than one short of a wall
        }
    }
    return free;
}

bool RoadSense::clear(const VehicleState& state, float heading, float reach, bool mindDrops) {
    return freeDistance(state, heading, reach, mindDrops) >= reach;
}

float RoadSense::clearHeading(const VehicleState& state, float wanted, float reach) {
    if (clear(state, wanted, reach, false)) {
        return wanted;
    }
    // Every way round the vehicle's front, each worth how open it is less how far it is from
    // the one wanted: so it keeps to a corridor up to its corner rather than off the other way.
    float best = wanted;
    float bestWorth = -1e9f;
    for (int step = -kSteps; step <= kSteps; ++step) {
        const float heading = kStepDegrees * static_cast<float>(step);
        const float open = freeDistance(state, heading, reach, true) / reach;
        const float worth = open - kAsideCost * std::abs(heading - wanted) / 90;
        if (worth > bestWorth) {
            best = heading;
            bestWorth = worth;
        }
    }
    return best;
}

}  // namespace cr
