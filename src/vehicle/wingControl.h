/*
 * A flag picks one of two Euler rotations and each update closes part of the remaining gap, so the
 * part starts fast and slows near its goal.
 */
#pragma once
// Eases a movable wing part between its raised and resting rotation.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace cr {

class wingControl : public Behaviour {
public:
    Vec3 targetRotationAngle;
    Vec3 originalRotationAngle;
    // Share of the gap closed per second of frame time: at 2, a 0.02 s frame closes 4 percent.
    float liftSpeed = 2;
    // May change in mid-move; the part then turns back from where it is.
    bool liftWings = false;

    void update() override;

    static void describe(Describe<wingControl>& d) {
        d.field("targetRotationAngle", &wingControl::targetRotationAngle)
            .field("originalRotationAngle", &wingControl::originalRotationAngle)
            .field("liftSpeed", &wingControl::liftSpeed)
            .field("liftWings", &wingControl::liftWings);
    }
};

}  // namespace cr
