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
