#pragma once
// A smooth line through a route's points, measured along its length, for a camera that flies
// along the route. Between the points it follows a Catmull-Rom curve, walked as short straight
// pieces; before the start and past the end it carries straight on, so a camera may trail
// behind the first point and look ahead of the last.
#include <vector>

#include "platform/core/Math.h"

namespace cr {

class RoutePath {
public:
    RoutePath() = default;
    // Points closer than a centimetre to the one before are left out.
    explicit RoutePath(const std::vector<Vec3>& points);

    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    bool empty() const { return samples_.empty(); }
    // The point `distance` metres along the line.
    Vec3 at(float distance) const;

private:
    Vec3 beyond(std::size_t from, std::size_t to, float metres) const;

    std::vector<Vec3> samples_;
    std::vector<float> lengths_;  // from the start to each sample
};

}  // namespace cr
