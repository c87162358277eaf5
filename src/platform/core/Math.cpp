/*
 * Builds quaternions from an axis angle, Euler angles or a view direction, reads them back as
 * Euler angles, and blends or compares them. euler() and eulerAngles() share the yaw * pitch *
 * roll order and must change together. q and -q mean the same rotation, which slerp and
 * angleBetween allow for.
 */
#include "platform/core/Math.h"

namespace cr {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float xDegrees, float yDegrees, float zDegrees) {
    // The rightmost factor acts first, which gives roll, pitch, yaw.
    return angleAxis(yDegrees, Vec3::up()) * angleAxis(xDegrees, Vec3::right()) *
           angleAxis(zDegrees, Vec3::forward());
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    // normalized() returns zero for a vector too short to have a direction.
    if (f.lengthSquared() < 1e-12f) {
        return identity();
    }
    Vec3 r = cross(up, f).normalized();
    if (r.lengthSquared() < 1e-12f) {
        // Looking straight along `up`: any right vector perpendicular to f will do.
        r = cross(std::abs(f.y) < 0.9f ? Vec3::up() : Vec3::right(), f).normalized();
    }
    Vec3 u = cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // The divisor s is four times one quaternion component, picked to stay away from zero; at a
    // half turn w is 0 and this first branch could not divide by it. Forward (1, 0, 0) gives trace
    // 1, s 2.83 and y = w = 0.707, a 90 degree yaw.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

namespace {
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) {
        d += 360.0f;
    }
    // A tiny negative such as -1e-6 rounds to 360 when 360 is added.
    return d >= 360.0f ? 0.0f : d;
}
}  // namespace

Vec3 Quat::eulerAngles() const {
    // Inverse of yaw * pitch * roll.
    float sinPitch = 2.0f * (w * x - y * z);
    float pitch;
    float yaw;
    float roll;
    // Within about 0.26 degrees of straight up or down, yaw and roll turn about the same axis, so
    // the whole turn goes to yaw.
    if (std::abs(sinPitch) >= 0.99999f) {
        pitch = std::copysign(kPi / 2, sinPitch);
        yaw = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        roll = 0;
    } else {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    return {wrapDegrees(pitch * kRadToDeg), wrapDegrees(yaw * kRadToDeg),
            wrapDegrees(roll * kRadToDeg)};
}

float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    // The negated b is the same rotation, reached by the shorter way.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sinTheta nears zero here, so blend linearly and renormalize.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    float theta = std::acos(d);
    float sinTheta = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

float angleBetween(Quat a, Quat b) {
    // Rounding can push the dot above 1, where acos gives NaN.
    float d = std::min(std::abs(dot(a.normalized(), b.normalized())), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

}  // namespace cr
