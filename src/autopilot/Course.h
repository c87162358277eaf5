#pragma once
// The way through a level as the autopilot sees it: a line on the ground from where the vehicle
// starts, through every checkpoint in route order, to the finish. Distances are metres along
// that line, measured flat (heights are the ground's business, not the driver's).
// Guarantees: the same points give the same answers bit for bit; a query off either end is
// clamped to it; a line of one point (or none) has length 0 and every query gives that point.
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace cr {

class Course {
public:
    Course() = default;
    explicit Course(std::vector<Vec3> points);

    float length() const { return distances_.empty() ? 0.0f : distances_.back(); }
    std::size_t pointCount() const { return points_.size(); }
    Vec3 point(std::size_t index) const { return points_[index]; }
    // Where point `index` lies along the line.
    float distanceOf(std::size_t index) const { return distances_[index]; }

    Vec3 pointAt(float distance) const;
    // The flat unit direction of the line at `distance` (the leg it falls on).
    Vec3 directionAt(float distance) const;
    // The distance along the line, within [from, to], of the place nearest to `p`.
    float nearest(Vec3 p, float from, float to) const;
    // How far the line turns between `distance` and `distance + span`, in degrees: the largest
    // angle between the heading at `distance` and any later leg within the span.
    float turnAhead(float distance, float span) const;

private:
    std::size_t legAt(float distance) const;

    std::vector<Vec3> points_;
    std::vector<float> distances_;  // along the line to each point
};

// The flat part of a vector: its direction on the ground.
inline Vec3 flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace cr
