#pragma once
// The middle of a road: a smooth curve through its control points, measured along its length.
// Guarantees: the curve passes through every control point; a distance is metres along the
// curve from the first point, and the same distance gives the same pose, bit for bit.
// Algorithm: centripetal Catmull-Rom segments (no loops or cusps where points crowd), each
// measured by a table of short chords, so a distance finds its place by a search and a lerp.
// Width and bank ease from one control point to the next.
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace cr {

struct RoadPoint {
    Vec3 position;
    float width = 0;  // asphalt, edge to edge; 0 takes the road's own
    float bank = 0;   // degrees; positive lowers the right edge (leaning into a right-hand bend)
};

// Where a distance along the road is, and which way the road faces there.
struct RoadFrame {
    float distance = 0;
    Vec3 position;  // on the centre line
    Vec3 forward;   // unit, along the road
    Vec3 right;     // unit, across the surface to the right edge, tilted by the bank
    Vec3 up;        // unit, the surface's normal
    float width = 0;
    float bank = 0;

    // A point `across` metres to the right of the centre and `height` above the surface.
    Vec3 at(float across, float height = 0) const {
        return position + right * across + up * height;
    }
    // Facing along the road, upright on its surface.
    Quat rotation() const { return Quat::lookRotation(forward, up); }
    // Facing along the road, upright in the world: for what stands beside it.
    Quat heading() const;
};

class CentreLine {
public:
    // Needs two or more points, no two in a row at the same place (Road's check says so first).
    CentreLine(std::vector<RoadPoint> points, float width);

    float length() const { return length_; }
    // Clamped to the road's ends.
    RoadFrame frameAt(float distance) const;
    // Where control point `index` lies along the road.
    float distanceOfPoint(std::size_t index) const;
    const std::vector<RoadPoint>& points() const { return points_; }

private:
    // Chords per segment in the length table: sub-millimetre on 100 m of gentle bend.
    static constexpr int kChords = 64;

    Vec3 curveAt(std::size_t segment, float t) const;
    Vec3 pointAt(float distance) const;
    // The segment and its 0..1 fraction at `distance`.
    void locate(float distance, std::size_t& segment, float& fraction) const;

    std::vector<RoadPoint> points_;
    std::vector<float> knots_;      // centripetal knot of every point, with one before and after
    std::vector<float> distances_;  // along the chords: kChords per segment, and the end
    float length_ = 0;
};

}  // namespace cr
