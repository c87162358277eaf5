/*
 * Takes a vehicle along its waypoints in one of two ways, chosen by onWheels at each call. The
 * per-frame update is what advances currentPath in both cases, and it also steps the transform of
 * a vehicle that is not on wheels. For a wheeled one, fixedUpdate reads the same index through
 * goal and sets torque, brakes and steering. Contact clears isMove, which stops both ways.
 */
#include "vehicle/MoveCarScript.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

namespace cr {

namespace {
constexpr float kArrivedDistance = 1.0f;
constexpr float kSpeedDivisor = 5.0f;
constexpr float kTorquePerSpeedError = 400.0f;

// Walks the whole tree below the object, so wheels may sit at any depth.
void forEachWheel(GameObject& object, const std::function<void(WheelCollider&)>& visit) {
    for (WheelCollider* w : object.getComponents<WheelCollider>()) {
        visit(*w);
    }
    for (GameObject* child : object.children()) {
        forEachWheel(*child, visit);
    }
}

// Degrees from `forward` to `to` about world up, positive to the right.
float headingTo(Vec3 forward, Vec3 to) {
    const float a = std::atan2(forward.x, forward.z);
    const float b = std::atan2(to.x, to.z);
    float d = (b - a) * kRadToDeg;
    // Brings the difference into -180 to 180 so the turn goes the short way: from heading 170 to
    // -170 the raw -340 becomes 20.
    while (d > 180) {
        d -= 360;
    }
    while (d < -180) {
        d += 360;
    }
    return d;
}

}  // namespace

void MoveCarScript::onEnable() {
    isMove = true;
}

void MoveCarScript::onDisable() {
    // Wheels keep the last torque written to them, so without this a disabled vehicle would drive
    // on.
    if (onWheels()) {
        hold();
    }
}

void MoveCarScript::onCollisionEnter(const Collision& /*collision*/) {
    isMove = false;
}

void MoveCarScript::onCollisionExit(const Collision& /*collision*/) {
    isMove = true;
}

bool MoveCarScript::onWheels() const {
    const RigidBody* body = gameObject().getComponent<RigidBody>();
    return body != nullptr && !body->isKinematic() &&
           gameObject().getComponentInChildren<WheelCollider>(true) != nullptr;
}

// Leaves where untouched and returns false for an index outside the path or a waypoint that is
// gone; fixedUpdate then brakes.
bool MoveCarScript::goal(Vec3& where) const {
    if (currentPath < 0 || static_cast<std::size_t>(currentPath) >= path.size()) {
        return false;
    }
    const GameObject* waypoint = path[static_cast<std::size_t>(currentPath)].get();
    if (waypoint == nullptr) {
        return false;
    }
    const Vec3 target = waypoint->transform().position();
    where = {target.x + offsetX, transform().position().y, target.z + offsetY};
    return true;
}

void MoveCarScript::update() {
    if (!isMove) {
        return;
    }
    // Closes the loop: after index 3 of a path of 4, currentPath is 4 and the next frame sets it
    // to 0. An empty path stays here.
    if (currentPath < 0 || static_cast<std::size_t>(currentPath) >= path.size()) {
        currentPath = 0;
        return;
    }
    GameObject* waypoint = path[static_cast<std::size_t>(currentPath)].get();
    if (waypoint == nullptr) {
        return;  // a waypoint that is gone holds the car rather than crashing the frame
    }
    Transform& t = transform();
    Vec3 here = t.position();
    Vec3 target = waypoint->transform().position();
    Vec3 goal{target.x + offsetX, here.y, target.z + offsetY};
    Vec3 toGoal = goal - here;
    float distance = toGoal.length();
    const bool wheeled = onWheels();
    // A wheeled vehicle never uses less than 1: an arriveDistance of 0.4 counts as 1, while 3
    // stays 3.
    if (distance < (wheeled ? std::max(arriveDistance, kArrivedDistance) : kArrivedDistance)) {
        ++currentPath;
        return;
    }
    if (wheeled) {
        return;  // the wheels do the moving, every physics step
    }
    // A speed of 50 means 10 units per second, or 0.2 units in a 0.02 s frame.
    float stepLength = speed * time().frameSeconds() / kSpeedDivisor;
    // Landing on the goal prevents overshoot, and distance is at least 1 here, so the division
    // cannot meet zero.
    t.setPosition(stepLength >= distance ? goal : here + toGoal * (stepLength / distance));
    // Faces the waypoint without its offsets, at the vehicle's own height so that it does not
    // tilt.
    t.lookAt({target.x, t.position().y, target.z});
}

void MoveCarScript::hold() {
    forEachWheel(gameObject(), [this](WheelCollider& w) {
        w.motorTorque = 0;
        w.brakeTorque = holdBrake;
        w.steerAngle = 0;
    });
}

void MoveCarScript::fixedUpdate() {
    if (!onWheels()) {
        return;
    }
    Vec3 where;
    if (!isMove || !goal(where)) {
        hold();
        return;
    }
    // Cannot be null here, because onWheels has already found a body.
    const RigidBody* body = gameObject().getComponent<RigidBody>();
    const Vec3 forward = transform().forward();
    const float speedNow = dot(body->velocity(), forward);
    const float wanted = speed / kSpeedDivisor;
    // With speed 50, moving at 9 gives 400, at 8 the 800 is cut to 600, and at 11 the result is
    // -400, applied below as braking. A negative driveTorque would cross the clamp bounds.
    const float torque =
        std::clamp((wanted - speedNow) * kTorquePerSpeedError, -driveTorque, driveTorque);
    const float steerAngle =
        std::clamp(headingTo(forward, where - transform().position()), -maxSteer, maxSteer);
    const Vec3 origin = transform().position();
    forEachWheel(gameObject(), [&](WheelCollider& w) {
        // Wheels ahead of the object's origin steer; the others stay straight.
        const bool front = dot(w.transform().position() - origin, forward) > 0;
        w.steerAngle = front ? steerAngle : 0;
        w.motorTorque = torque > 0 ? torque : 0;
        w.brakeTorque = torque < 0 ? -torque : 0;
    });
}

}  // namespace cr
