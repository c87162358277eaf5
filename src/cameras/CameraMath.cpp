/*
 * Blends angles the shorter way round, reads yaw from a rotation and builds a direction from a
 * yaw.
 */
#include "cameras/CameraMath.h"

#include <cmath>

namespace cr {

float lerpAngle(float from, float to, float t) {
    // From 350 to 10 this gives -340, then 20 after adding 360, so t = 0.5 returns 360.
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0) {
        delta += 360.0f;
    }
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return from + delta * clamp01(t);
}

float yawOf(Quat rotation) {
    return rotation.eulerAngles().y;
}

Vec3 headingDirection(float yawDegrees) {
    return Quat::euler(0, yawDegrees, 0) * Vec3::forward();
}

}  // namespace cr
