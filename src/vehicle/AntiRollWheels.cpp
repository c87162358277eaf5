/*
 * Each physics step compares the suspension travel of two wheels and pushes the body at the
 * grounded ones, in opposite directions, to resist roll. The body is looked up once, in start,
 * through the object tagged "Player". While a wheel or the body is missing, the step does nothing.
 */
#include "vehicle/AntiRollWheels.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace cr {

RigidBody* findPlayerBody(Scene& scene) {
    GameObject* player = scene.findWithTag("Player");
    return player != nullptr ? player->getComponentInParent<RigidBody>() : nullptr;
}

float wheelTravel(const WheelCollider& wheel) {
    WheelHit hit;
    if (!wheel.getGroundHit(hit) || wheel.suspensionDistance <= 0) {
        return 1.0f;
    }
    // In wheel space the ground lies below, so y is negative: y -0.5, radius 0.4 and
    // suspensionDistance 0.2 give 0.5, halfway between compressed (0) and extended (1).
    float y = wheel.transform().inverseTransformPoint(hit.point).y;
    return (-y - wheel.radius) / wheel.suspensionDistance;
}

void AntiRollWheels::start() {
    carRigidBody.reset(findPlayerBody(scene()));
}

void AntiRollWheels::fixedUpdate() {
    WheelCollider* left = WheelL.get();
    WheelCollider* right = WheelR.get();
    RigidBody* body = carRigidBody.get();
    if (left == nullptr || right == nullptr || body == nullptr) {
        return;
    }
    // Travel 0.8 left and 0.3 right with AntiRoll 5000 give 2500: the left side is pushed down,
    // the right side up.
    float force = (wheelTravel(*left) - wheelTravel(*right)) * AntiRoll;
    if (left->isGrounded()) {
        body->addForceAtPosition(left->transform().up() * -force, left->transform().position());
    }
    if (right->isGrounded()) {
        body->addForceAtPosition(right->transform().up() * force, right->transform().position());
    }
}

}  // namespace cr
