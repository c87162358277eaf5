#pragma once
// 4x4 matrices for drawing, column-major as GL reads them (m[column * 4 + row]).
// Camera space looks down -z, as GL expects; world forward is +z, so a view matrix flips z.
#include <array>

#include "platform/core/Math.h"

namespace cr {

class Transform;

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 rotation(Quat q);
    static Mat4 scaling(Vec3 s);
    // translation * rotation * scaling: the world matrix of a transform.
    static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
    // GL clip space (z in -1..1); vertical field of view in degrees.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane,
                             float farPlane);
    // The view matrix of a camera at `position` with `rotation` (its forward is world +z turned).
    static Mat4 view(Vec3 position, Quat rotation);

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    Mat4 inverse() const;
    Vec3 transformPoint(Vec3 p) const;  // with the divide by w
    Vec3 transformDirection(Vec3 d) const;
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    friend bool operator==(const Mat4&, const Mat4&) = default;
};

// Local to world: the parents' matrices times the object's own, so non-uniform scale under a
// rotated parent comes out right.
Mat4 worldMatrix(const Transform& transform);

}  // namespace cr
