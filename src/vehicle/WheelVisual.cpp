/*
 * Copies the collider's world position and rotation to this object late in the frame; without a
 * collider the object stays put.
 */
#include "vehicle/WheelVisual.h"

#include "platform/core/Transform.h"

namespace cr {

void WheelVisual::lateUpdate() {
    const WheelCollider* collider = wheel.get();
    if (collider == nullptr) {
        return;
    }
    Vec3 position;
    Quat rotation;
    collider->getWorldPose(position, rotation);
    transform().setPosition(position);
    transform().setRotation(rotation);
}

}  // namespace cr
