/*
 * Turns control points into a curve that can be asked for a pose by distance. The constructor does
 * the costly work once: it spaces the knots, walks the curve in short chords and stores the
 * running length after each. frameAt then clamps a distance, locate searches that table for a
 * segment and fraction, and curveAt evaluates the curve there. The knots must be filled before the
 * chords are walked, since curveAt reads them.
 */
#include "platform/world/CentreLine.h"

#include <algorithm>
#include <cmath>

namespace cr {

namespace {

// Half the span over which the road's direction is measured.
constexpr float kTangentReach = 0.1f;

float smoothstep(float t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

Quat RoadFrame::heading() const {
    // Dropping y leaves the compass direction; a road going straight up has none, so the world's
    // forward stands in.
    const Vec3 level{forward.x, 0, forward.z};
    return Quat::lookRotation(level.lengthSquared() > 1e-8f ? level : Vec3::forward());
}

CentreLine::CentreLine(std::vector<RoadPoint> points, float width) : points_(std::move(points)) {
    for (RoadPoint& p : points_) {
        p.width = p.width > 0 ? p.width : width;
    }
    const std::size_t n = points_.size();
    if (n < 2) {
        return;
    }
    // One more point beyond each end, in line with the last two, so the ends curve no more
    // than the points ask.
    std::vector<Vec3> at;
    at.reserve(n + 2);
    at.push_back(points_[0].position * 2 - points_[1].position);
    for (const RoadPoint& p : points_) {
        at.push_back(p.position);
    }
    at.push_back(points_[n - 1].position * 2 - points_[n - 2].position);
    knots_.assign(at.size(), 0);
    // Each knot step is the square root of the gap, so points 9 m apart are 3 apart here. The
    // floor keeps coincident points from giving a zero step, as curveAt divides by knot
    // differences.
    for (std::size_t i = 1; i < at.size(); ++i) {
        knots_[i] = knots_[i - 1] + std::max(std::sqrt(distance(at[i], at[i - 1])), 1e-4f);
    }

    distances_.reserve((n - 1) * kChords + 1);
    double travelled = 0;
    Vec3 last = points_[0].position;
    for (std::size_t segment = 0; segment + 1 < n; ++segment) {
        for (int j = 0; j < kChords; ++j) {
            // The very first entry is 0, with no chord before it. Each later segment starts at its
            // control point, so entry segment * kChords is that point's distance, which
            // distanceOfPoint relies on.
            if (segment > 0 || j > 0) {
                const Vec3 next = curveAt(segment, static_cast<float>(j) / kChords);
                travelled += distance(next, last);
                last = next;
            }
            distances_.push_back(static_cast<float>(travelled));
        }
    }
    travelled += distance(points_[n - 1].position, last);
    distances_.push_back(static_cast<float>(travelled));
    length_ = distances_.back();
}

Vec3 CentreLine::curveAt(std::size_t segment, float t) const {
    if (t <= 0) {
        return points_[segment].position;
    }
    if (t >= 1) {
        return points_[segment + 1].position;
    }
    // Points segment-1 .. segment+2 of the road are entries segment .. segment+3 of the knots.
    const std::size_t n = points_.size();
    auto point = [&](std::size_t k) {
        if (k == 0) {
            return points_[0].position * 2 - points_[1].position;
        }
        if (k == n + 1) {
            return points_[n - 1].position * 2 - points_[n - 2].position;
        }
        return points_[k - 1].position;
    };
    const Vec3 p0 = point(segment), p1 = point(segment + 1), p2 = point(segment + 2),
               p3 = point(segment + 3);
    const float k0 = knots_[segment], k1 = knots_[segment + 1], k2 = knots_[segment + 2],
                k3 = knots_[segment + 3];
    // t runs evenly in knots, not in metres; the length table was sampled with the same t, so a
    // fraction from locate fits.
    const float k = lerp(k1, k2, t);
    // Barry and Goldman's pyramid of blends.
    const Vec3 a1 = p0 * ((k1 - k) / (k1 - k0)) + p1 * ((k - k0) / (k1 - k0));
    const Vec3 a2 = p1 * ((k2 - k) / (k2 - k1)) + p2 * ((k - k1) / (k2 - k1));
    const Vec3 a3 = p2 * ((k3 - k) / (k3 - k2)) + p3 * ((k - k2) / (k3 - k2));
    const Vec3 b1 = a1 * ((k2 - k) / (k2 - k0)) + a2 * ((k - k0) / (k2 - k0));
    const Vec3 b2 = a2 * ((k3 - k) / (k3 - k1)) + a3 * ((k - k1) / (k3 - k1));
    return b1 * ((k2 - k) / (k2 - k1)) + b2 * ((k - k1) / (k2 - k1));
}

// Needs at least two points, or size() - 2 wraps; frameAt turns shorter roads away first.
void CentreLine::locate(float distance, std::size_t& segment, float& fraction) const {
    const std::size_t last = points_.size() - 2;
    if (distance >= length_) {
        segment = last;
        fraction = 1;
        return;
    }
    distance = std::max(distance, 0.0f);
    // The table starts at 0 and ends at length_, so a distance between them has an entry at or
    // below it and one above.
    const auto above = std::upper_bound(distances_.begin(), distances_.end(), distance);
    const std::size_t chord = static_cast<std::size_t>(above - distances_.begin()) - 1;
    const float from = distances_[chord];
    const float span = distances_[chord + 1] - from;
    const float along = span > 0 ? (distance - from) / span : 0;
    // Chord 130, at 64 to a segment, is in segment 2; halfway along it the fraction is (2 + 0.5) /
    // 64.
    segment = std::min(chord / kChords, last);
    fraction = (static_cast<float>(chord - segment * kChords) + along) / kChords;
}

Vec3 CentreLine::pointAt(float distance) const {
    std::size_t segment = 0;
    float fraction = 0;
    locate(distance, segment, fraction);
    return curveAt(segment, fraction);
}

RoadFrame CentreLine::frameAt(float distance) const {
    RoadFrame frame;
    if (points_.size() < 2) {
        return frame;
    }
    distance = std::clamp(distance, 0.0f, length_);
    std::size_t segment = 0;
    float fraction = 0;
    locate(distance, segment, fraction);
    frame.distance = distance;
    frame.position = curveAt(segment, fraction);
    // At either end one of the two points is the end itself, so the direction is measured over one
    // reach instead of two.
    const Vec3 ahead = pointAt(std::min(distance + kTangentReach, length_));
    const Vec3 behind = pointAt(std::max(distance - kTangentReach, 0.0f));
    frame.forward = (ahead - behind).normalized();
    if (frame.forward.lengthSquared() == 0) {
        frame.forward = Vec3::forward();
    }
    const RoadPoint& from = points_[segment];
    const RoadPoint& to = points_[segment + 1];
    const float ease = smoothstep(fraction);
    frame.width = lerp(from.width, to.width, ease);
    frame.bank = lerp(from.bank, to.bank, ease);

    // Right is first taken level, then turned about forward by the bank. With 10 degrees on a
    // level road, the right edge of 8 m of asphalt is 4 * sin 10 = 0.69 m below the centre.
    Vec3 level = cross(Vec3::up(), frame.forward).normalized();
    if (level.lengthSquared() == 0) {
        level = Vec3::right();
    }
    const Vec3 lifted = cross(frame.forward, level);
    const float c = std::cos(frame.bank * kDegToRad);
    const float s = std::sin(frame.bank * kDegToRad);
    frame.right = level * c - lifted * s;
    frame.up = lifted * c + level * s;
    return frame;
}

float CentreLine::distanceOfPoint(std::size_t index) const {
    if (index + 1 >= points_.size()) {
        return length_;
    }
    return distances_[index * kChords];
}

}  // namespace cr
