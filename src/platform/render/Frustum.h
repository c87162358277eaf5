#pragma once
// The six planes of a camera's view volume, for culling boxes and spheres. Conservative: a
// box near a corner may count as inside though it is not; one inside never counts as outside.
#include <array>

#include "platform/core/Math.h"
#include "platform/render/Matrix.h"
#include "platform/render/MeshData.h"

namespace cr {

class Frustum {
public:
    // From projection * view; planes face inwards.
    explicit Frustum(const Mat4& viewProjection);

    bool intersects(const Bounds& box) const;
    bool intersects(Vec3 center, float radius) const;
    // The same answer as intersects(box), for a box inside the sphere (center, radius), from
    // the sphere alone where it is clear: a centre inside every plane means the box meets the
    // view, a sphere wholly behind one plane means it does not. The margin keeps rounding from
    // deciding either way; what is left takes the box test.
    bool intersects(const Bounds& box, Vec3 center, float radius) const {
        constexpr float kMargin = 0.01f;
        bool centreInside = true;
        for (const Plane& p : planes_) {
            float d = dot(p.normal, center) + p.offset;
            if (d < -(radius + kMargin)) {
                return false;
            }
            centreInside = centreInside && d > kMargin;
        }
        return centreInside || intersects(box);
    }

private:
    struct Plane {
        Vec3 normal;
        float offset = 0;
    };
    std::array<Plane, 6> planes_{};
};

// The world-space box around `local` carried by `world` (affine).
Bounds transformBounds(const Mat4& world, const Bounds& local);

}  // namespace cr
