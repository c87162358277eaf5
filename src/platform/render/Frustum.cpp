/*
 * Extracts six inward-facing planes from a projection * view matrix and tests boxes and spheres by
 * their signed distance to them. A shape is rejected at the first plane it lies wholly behind.
 * transformBounds turns a local box into a world-space one.
 */
#include "platform/render/Frustum.h"

#include <cmath>

namespace cr {

Frustum::Frustum(const Mat4& m) {
    // Clip space keeps -w <= x, y, z <= w, so row 3 plus or minus another row is one plane.
    // Dividing by the length makes offset a true distance, which comparing with a radius needs.
    auto plane = [&m](int row, float sign) {
        Plane p;
        p.normal = {m.at(3, 0) + sign * m.at(row, 0), m.at(3, 1) + sign * m.at(row, 1),
                    m.at(3, 2) + sign * m.at(row, 2)};
        p.offset = m.at(3, 3) + sign * m.at(row, 3);
        float length = p.normal.length();
        if (length > 0) {
            p.normal = p.normal / length;
            p.offset /= length;
        }
        return p;
    };
    planes_ = {plane(0, 1), plane(0, -1), plane(1, 1), plane(1, -1), plane(2, 1), plane(2, -1)};
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Plane& p : planes_) {
        // The corner furthest along the plane's normal.
        Vec3 far{p.normal.x >= 0 ? box.max.x : box.min.x, p.normal.y >= 0 ? box.max.y : box.min.y,
                 p.normal.z >= 0 ? box.max.z : box.min.z};
        if (dot(p.normal, far) + p.offset < 0) {
            return false;
        }
    }
    return true;
}

bool Frustum::intersects(Vec3 center, float radius) const {
    for (const Plane& p : planes_) {
        if (dot(p.normal, center) + p.offset < -radius) {
            return false;
        }
    }
    return true;
}

Bounds transformBounds(const Mat4& world, const Bounds& local) {
    Vec3 c = world.transformPoint(local.center());
    Vec3 e = local.extents();
    // Absolute values stop terms cancelling: extents of 0.5 turned 45 degrees about y give 0.707 *
    // 0.5 * 2 = 0.707 along x.
    Vec3 r{std::abs(world.at(0, 0)) * e.x + std::abs(world.at(0, 1)) * e.y +
               std::abs(world.at(0, 2)) * e.z,
           std::abs(world.at(1, 0)) * e.x + std::abs(world.at(1, 1)) * e.y +
               std::abs(world.at(1, 2)) * e.z,
           std::abs(world.at(2, 0)) * e.x + std::abs(world.at(2, 1)) * e.y +
               std::abs(world.at(2, 2)) * e.z};
    return {c - r, c + r};
}

}  // namespace cr
