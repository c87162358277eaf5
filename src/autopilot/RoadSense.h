#pragma once
// What the driver sees ahead: whether a way is clear of walls (a barrier, a prop, a car) for
// some metres, wide enough for the vehicle, and, when it swerves, whether there is ground at
// the end rather than a drop. When the way the driver wants to go is not clear, it takes the
// best of the ways round the vehicle's front: the most open, the nearer the way wanted the
// better. What the driver
// is heading for (the finish, a checkpoint) is never in the way, and a drop straight ahead is the
// route's own jump. It only looks: ray casts through the physics world, which change nothing in it.
#include <vector>

#include "autopilot/LevelReading.h"

namespace cr {

class GameObject;
class PhysicsWorld;

class RoadSense {
public:
    static constexpr float kStepDegrees = 8;
    static constexpr int kSteps = 12;  // ways up to 96 degrees either side of straight ahead

    // `goals`: objects to drive into, not round.
    RoadSense(PhysicsWorld& physics, const GameObject& vehicle,
              std::vector<const GameObject*> goals)
        : physics_(physics), vehicle_(vehicle), goals_(std::move(goals)) {}

    // Headings are degrees to the right of the vehicle's own, as DrivePolicy::headingError.
    float clearHeading(const VehicleState& state, float wanted, float reach);
    bool clear(const VehicleState& state, float heading, float reach, bool mindDrops);
    // The flat unit direction `heading` degrees right of the vehicle's own.
    static Vec3 direction(const VehicleState& state, float heading);

private:
    bool isGoal(const GameObject& object) const;
    // How far the way is open, up to `reach`.
    float freeDistance(const VehicleState& state, float heading, float reach, bool mindDrops);

    PhysicsWorld& physics_;
    const GameObject& vehicle_;
    std::vector<const GameObject*> goals_;
};

}  // namespace cr
