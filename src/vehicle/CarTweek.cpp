#include "vehicle/CarTweek.h"

#include <algorithm>

#include "vehicle/AntiRollWheels.h"

namespace cr {

void CarTweek::start() {
    carRigidBody.reset(findPlayerBody(scene()));
}

void CarTweek::rigidbodyfunction() {
    RigidBody* body = carRigidBody.get();
    if (body == nullptr) {
        return;
    }
    Vec3 v = body->velocity();
    // A negative limit would make clamp's bounds cross; read it as its size.
    float bound = std::abs(limit);
    v.y = std::clamp(v.y, -bound, bound);
    body->setVelocity(v);
}

}  // namespace cr
