#pragma once
// Angle helpers the cameras share. Angles are degrees.
#include "platform/core/Math.h"

namespace cr {

// From `from` to `to` the shorter way round the circle, t clamped to 0..1. The result is not
// wrapped, so t = 0 returns `from` exactly.
float lerpAngle(float from, float to, float t);

// Rotation about the vertical axis, in [0, 360).
float yawOf(Quat rotation);

// The world forward direction turned by `yawDegrees` about the vertical axis.
Vec3 headingDirection(float yawDegrees);

}  // namespace cr
