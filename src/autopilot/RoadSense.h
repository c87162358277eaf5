#pragma once
// What the driver sees ahead, by ray casts through the physics world (which change nothing in
// it): whether a way is clear of walls (a barrier, a prop, a car) for some metres, wide enough
// for the vehicle, and what ground it leads onto: the road the route runs on (found under the
// checkpoint ahead), the open ground beside it, or a drop. Ramps and bridges on the way count
// as road; a route on open ground keeps to no road. When the way the driver wants
// is not clear, it takes the best of the ways round the vehicle's front: the most open, on the
// route's ground and not over an edge, the nearer the way wanted the better. What the driver
// is heading for (the finish, a checkpoint) is never in the way, and a drop straight ahead is
// the route's own jump.
#include <optional>
#include <vector>

#include "autopilot/LevelReading.h"

namespace cr {

class Collider;
class GameObject;
class PhysicsWorld;

class RoadSense {
public:
    static constexpr float kStepDegrees = 8;
    static constexpr int kSteps = 12;  // ways up to 96 degrees either side of straight ahead

    // `goals`: objects to drive into, not round. `routeGround`: a point on the route's ground.
    RoadSense(PhysicsWorld& physics, const GameObject& vehicle,
              std::vector<const GameObject*> goals, Vec3 routeGround);

    // Headings are degrees to the right of the vehicle's own, as DrivePolicy::headingError.
    float clearHeading(const VehicleState& state, float wanted, float reach);
    // The flat unit direction `heading` degrees right of the vehicle's own.
    static Vec3 direction(const VehicleState& state, float heading);

    struct Look {
        float open = 0;         // metres clear of walls, up to the reach
        bool offRoute = false;  // it leads onto ground the route does not run on
        bool drop = false;      // it leads over an edge
    };
    Look look(const VehicleState& state, float heading, float reach);
    // The vehicle stands on the road the route runs on (never on a route over open ground).
    bool onRoad(const VehicleState& state);

private:
    bool isGoal(const GameObject& object) const;
    const Collider* groundAt(Vec3 point, float belowY, bool& drop);

    PhysicsWorld& physics_;
    const GameObject& vehicle_;
    std::vector<const GameObject*> goals_;
    const Collider* routeGround_ = nullptr;  // none (open ground): any ground will do
    std::optional<float> groundY_;           // under the vehicle, when it stands on something
};

}  // namespace cr
