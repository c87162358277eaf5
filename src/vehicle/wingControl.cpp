/*
 * Turns the part a share of the remaining way each frame towards the rotation that liftWings
 * selects.
 */
#include "vehicle/wingControl.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace cr {

void wingControl::update() {
    Quat wanted = Quat::euler(liftWings ? targetRotationAngle : originalRotationAngle);
    // Capped at 1 so that a long frame lands on the goal instead of passing it.
    float factor = std::min(1.0f, time().frameSeconds() * liftSpeed);
    transform().setLocalRotation(slerp(transform().localRotation(), wanted, factor));
}

}  // namespace cr
