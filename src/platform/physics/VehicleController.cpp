/*
 * Turns the stored steer, throttle and brake commands into steering angles and torques on the
 * wheels. The setters only clamp and store; fixedUpdate reads the commands, writes them to the
 * wheel lists and adds air drag to the body, so a command lasts until it is replaced. The wheel
 * lists are filled on the first search that finds wheels, unless they were set beforehand.
 */
#include "platform/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"

namespace cr {

namespace {

// Walks the whole subtree depth first, so an object's own wheels come before those of its
// children.
void collectWheels(GameObject& object, std::vector<WheelCollider*>& found) {
    for (WheelCollider* w : object.getComponents<WheelCollider>()) {
        found.push_back(w);
    }
    for (GameObject* child : object.children()) {
        collectWheels(*child, found);
    }
}

// NaN would poison the body for good; read it as no command.
float clampCommand(float value, float low, float high) {
    return std::isnan(value) ? 0.0f : std::clamp(value, low, high);
}

}  // namespace

void VehicleController::setSteer(float steer) {
    steer_ = clampCommand(steer, -1, 1);
}
void VehicleController::setThrottle(float throttle) {
    throttle_ = clampCommand(throttle, kMinThrottle, kMaxThrottle);
}
void VehicleController::setBrake(float brake) {
    brake_ = clampCommand(brake, 0, 1);
}
void VehicleController::setHandbrake(float handbrake) {
    handbrake_ = clampCommand(handbrake, 0, kMaxHandbrake);
}

RigidBody* VehicleController::body() const {
    return gameObject().getComponentInParent<RigidBody>();
}

float VehicleController::forwardSpeed() const {
    RigidBody* b = body();
    return b != nullptr ? dot(b->velocity(), b->transform().forward()) : 0.0f;
}

void VehicleController::start() {
    findWheels();
}

// Called again on each physics step, but does nothing once either list has an entry; setting just
// one list by hand therefore also turns the search off.
void VehicleController::findWheels() {
    if (!frontWheels.empty() || !rearWheels.empty()) {
        return;
    }
    std::vector<WheelCollider*> wheels;
    collectWheels(gameObject(), wheels);
    for (WheelCollider* w : wheels) {
        // Measured in the vehicle's own space, so its heading does not matter. A wheel at exactly
        // z = 0 counts as rear.
        float ahead = transform().inverseTransformPoint(w->transform().position()).z;
        (ahead > 0 ? frontWheels : rearWheels).emplace_back(w);
    }
}

void VehicleController::fixedUpdate() {
    RigidBody* b = body();
    if (b == nullptr) {
        return;
    }
    findWheels();
    float speed = forwardSpeed();
    float throttle = throttle_;
    // Only throttle that would push further past the limit is cut: at 36 with topSpeed 35,
    // throttle 1 becomes 0 but throttle -1 still acts.
    if ((throttle > 0 && speed >= topSpeed) || (throttle < 0 && speed <= -reverseTopSpeed)) {
        throttle = 0;
    }
    int driven = (frontDrive ? static_cast<int>(frontWheels.size()) : 0) +
                 (rearDrive ? static_cast<int>(rearWheels.size()) : 0);
    // The total is shared out: throttle 1 with 1400 gives 350 to each of four driven wheels, or
    // 700 to each of two.
    float perWheel = driven > 0 ? throttle * driveTorque / static_cast<float>(driven) : 0.0f;
    for (auto& handle : frontWheels) {
        if (WheelCollider* w = handle.get()) {
            w->steerAngle = steer_ * maxSteerAngle;
            w->motorTorque = frontDrive ? perWheel : 0.0f;
            w->brakeTorque = brake_ * brakeTorque;
        }
    }
    for (auto& handle : rearWheels) {
        if (WheelCollider* w = handle.get()) {
            w->steerAngle = 0;
            w->motorTorque = rearDrive ? perWheel : 0.0f;
            w->brakeTorque = brake_ * brakeTorque + handbrake_ * handbrakeTorque;
        }
    }
    Vec3 v = b->velocity();
    // Points against the motion and grows with the square of speed: at 20 m/s, 0.4 * 20 * 20 = 160
    // N.
    b->addForce(v * (-dragCoefficient * v.length()));
}

void VehicleController::onDisable() {
    // A switched-off vehicle coasts: no wheel keeps pushing with the last command.
    for (auto* list : {&frontWheels, &rearWheels}) {
        for (auto& handle : *list) {
            if (WheelCollider* w = handle.get()) {
                w->motorTorque = 0;
            }
        }
    }
}

void VehicleController::resetVehicle() {
    Transform& t = transform();
    Vec3 forward = t.forward();
    Vec3 heading{forward.x, 0, forward.z};
    if (heading.lengthSquared() < 1e-6f) {
        // Standing on its nose or tail: the roof points along (or against) the heading.
        Vec3 up = t.up();
        // With the nose up the roof points backwards, so it is negated; with the nose down it
        // already points along the heading.
        heading = Vec3{up.x, 0, up.z} * (forward.y > 0 ? -1.0f : 1.0f);
    }
    if (heading.lengthSquared() < 1e-6f) {
        heading = Vec3::forward();
    }
    Quat upright = Quat::lookRotation(heading.normalized(), Vec3::up());
    Vec3 position = t.position() + Vec3::up() * resetLift;
    // Teleporting a body keeps its velocity, so both velocities are cleared here. Without a body
    // the transform is moved directly.
    if (RigidBody* b = body()) {
        b->setVelocity({});
        b->setAngularVelocity({});
        b->setRotation(upright);
        b->setPosition(position);
    } else {
        t.setRotation(upright);
        t.setPosition(position);
    }
}

}  // namespace cr
