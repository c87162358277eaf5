#include "autopilot/RoadSense.h"

#include <algorithm>
#include <cmath>

#include "autopilot/Course.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"

namespace cr {

namespace {

constexpr float kEyeHeight = 0.5f;  // above the vehicle's origin: below a barrier's top
constexpr float kLowEye = 0.4f;     // above the ground under it: a rock or a kerb the wheels hit
constexpr float kHalfWidth = 1.2f;  // the vehicle's, with a little room
constexpr int kRaysAcross = 5;      // close enough that a barrier's end cannot slip between
constexpr float kSteepest = 0.6f;   // a surface whose normal leans less than this up is a wall
constexpr float kLookDown = 8;
constexpr float kDeepestDrop = 4;  // ground further below than this is a fall
// What a way is worth, against one open to the full reach on the route's ground: less for
// turning a right angle away from the way wanted, for leaving the route's ground, for an edge.
constexpr float kAsideCost = 0.5f;
constexpr float kOffRouteCost = 1.0f;
constexpr float kDropCost = 0.6f;

}  // namespace

RoadSense::RoadSense(PhysicsWorld& physics, const GameObject& vehicle,
                     std::vector<const GameObject*> goals, Vec3 routeGround)
    : physics_(physics), vehicle_(vehicle), goals_(std::move(goals)) {
    RaycastFilter filter;
    filter.ignoreObject = &vehicle_;
    // The route on open ground sets no bounds: anywhere on it will do.
    if (const auto hit = physics_.raycast(routeGround + Vec3::up() * 5.0f, -Vec3::up(), 20, filter);
        hit && dynamic_cast<const TerrainCollider*>(hit->collider) == nullptr) {
        routeGround_ = hit->collider;
    }
}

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

const Collider* RoadSense::groundAt(Vec3 point, float belowY, bool& drop) {
    RaycastFilter filter;
    filter.ignoreObject = &vehicle_;
    const auto hit = physics_.raycast(point + Vec3::up() * 3.0f, -Vec3::up(), kLookDown, filter);
    if (!hit || hit->point.y < belowY) {
        drop = true;
        return nullptr;
    }
    return hit->collider;
}

RoadSense::Look RoadSense::look(const VehicleState& state, float heading, float reach) {
    const Vec3 way = direction(state, heading);
    const Vec3 across = direction(state, heading + 90);
    const Vec3 eye = state.position + Vec3::up() * kEyeHeight;
    RaycastFilter filter;
    filter.ignoreObject = &vehicle_;
    Look seen;
    seen.open = reach;
    auto wallAt = [&](Vec3 from) {
        const auto hit = physics_.raycast(from, way, seen.open, filter);
        if (hit && hit->normal.y < kSteepest && !isGoal(hit->gameObject())) {
            seen.open = hit->distance;
        }
    };
    for (int i = 0; i < kRaysAcross; ++i) {
        wallAt(eye +
               across * (kHalfWidth * (2.0f * static_cast<float>(i) / (kRaysAcross - 1) - 1)));
    }
    if (groundY_) {
        const Vec3 low{state.position.x, *groundY_ + kLowEye, state.position.z};
        for (float side : {-kHalfWidth, 0.0f, kHalfWidth}) {
            wallAt(low + across * side);
        }
    }
    // Under both sides of the vehicle, a third of the way, two thirds and at the end: all of
    // it stays on the road, corners too.
    const float belowY = state.position.y - kDeepestDrop;
    for (int i = 0; i < 6; ++i) {
        const float along = seen.open * static_cast<float>(i / 2 + 1) / 3;
        const float side = i % 2 == 0 ? -kHalfWidth : kHalfWidth;
        const Collider* ground = groundAt(eye + way * along + across * side, belowY, seen.drop);
        // Off the road onto the open ground; a ramp or a bridge on the way is part of it.
        if (ground != nullptr && ground != routeGround_ && routeGround_ != nullptr &&
            dynamic_cast<const TerrainCollider*>(ground) != nullptr) {
            seen.offRoute = true;
        }
    }
    return seen;
}

bool RoadSense::onRoad(const VehicleState& state) {
    if (routeGround_ == nullptr) {
        return false;
    }
    bool drop = false;
    const Collider* ground = groundAt(state.position, state.position.y - kDeepestDrop, drop);
    return ground != nullptr && dynamic_cast<const TerrainCollider*>(ground) == nullptr;
}

float RoadSense::clearHeading(const VehicleState& state, float wanted, float reach) {
    RaycastFilter filter;
    filter.ignoreObject = &vehicle_;
    if (const auto under =
            physics_.raycast(state.position + Vec3::up(), -Vec3::up(), kLookDown, filter)) {
        groundY_ = under->point.y;
    }
    if (const Look ahead = look(state, wanted, reach); ahead.open >= reach && !ahead.offRoute) {
        return wanted;  // a drop there is the route's own
    }
    float best = wanted;
    float bestWorth = -1e9f;
    for (int step = -kSteps; step <= kSteps; ++step) {
        const float heading = kStepDegrees * static_cast<float>(step);
        const Look seen = look(state, heading, reach);
        const float worth = seen.open / reach - kAsideCost * std::abs(heading - wanted) / 90 -
                            (seen.offRoute ? kOffRouteCost : 0) - (seen.drop ? kDropCost : 0);
        if (worth > bestWorth) {
            best = heading;
            bestWorth = worth;
        }
    }
    return best;
}

}  // namespace cr
