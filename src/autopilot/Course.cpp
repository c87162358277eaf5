/*
 * Measures a line of points by flat distance and answers queries about places on it. The
 * constructor stores a running distance for each point, so points_ and distances_ share their
 * indices. Queries find their starting leg through legAt, then interpolate on it or walk the legs
 * that follow.
 */
#include "autopilot/Course.h"

#include <algorithm>
#include <cmath>

namespace cr {

namespace {

float flatDistance(Vec3 a, Vec3 b) {
    return flat(b - a).length();
}

float angleBetween(Vec3 a, Vec3 b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float c = std::clamp(dot(a, b), -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

}  // namespace

Course::Course(std::vector<Vec3> points) : points_(std::move(points)) {
    distances_.reserve(points_.size());
    float along = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) {
            along += flatDistance(points_[i - 1], points_[i]);
        }
        distances_.push_back(along);
    }
}

std::size_t Course::legAt(float distance) const {
    // The leg whose start is the last point at or before `distance`; the last leg past the end.
    const auto after = std::upper_bound(distances_.begin(), distances_.end(), distance);
    const std::size_t index = after == distances_.begin() ? 0 : (after - distances_.begin()) - 1;
    // Needs at least two points, or the unsigned subtraction wraps; callers check first. With
    // distances {0, 10, 10, 25}, 10 gives leg 2, past the leg of no length, and 25 is held to leg
    // 2 as well.
    return std::min(index, points_.size() - 2);
}

Vec3 Course::pointAt(float distance) const {
    if (points_.empty()) {
        return {};
    }
    if (points_.size() == 1 || distance <= 0) {
        return points_.front();
    }
    if (distance >= length()) {
        return points_.back();
    }
    const std::size_t leg = legAt(distance);
    const float span = distances_[leg + 1] - distances_[leg];
    const float t = span > 0 ? (distance - distances_[leg]) / span : 0.0f;
    return lerp(points_[leg], points_[leg + 1], t);
}

Vec3 Course::directionAt(float distance) const {
    if (points_.size() < 2) {
        return Vec3::forward();
    }
    // A leg of no length (two points on one spot) takes the next one that has a direction.
    for (std::size_t leg = legAt(std::clamp(distance, 0.0f, length())); leg + 1 < points_.size();
         ++leg) {
        const Vec3 d = flat(points_[leg + 1] - points_[leg]);
        if (d.length() > 1e-4f) {
            return d.normalized();
        }
    }
    return Vec3::forward();
}

// Tries the closest place on each leg that reaches into the window and keeps the smallest gap. On
// a tie the earlier place stays, since a later one must be strictly closer.
float Course::nearest(Vec3 p, float from, float to) const {
    if (points_.size() < 2) {
        return 0;
    }
    from = std::clamp(from, 0.0f, length());
    to = std::clamp(to, from, length());
    float best = from;
    float bestGap = flatDistance(p, pointAt(from));
    for (std::size_t leg = legAt(from); leg + 1 < points_.size(); ++leg) {
        const float start = distances_[leg];
        if (start > to) {
            break;
        }
        const float span = distances_[leg + 1] - start;
        const Vec3 d = flat(points_[leg + 1] - points_[leg]);
        // The flat length of d is span, so this is the fraction of the leg covered: 4 m along a 10
        // m leg gives 40 / 100 = 0.4.
        float t = span > 0 ? dot(flat(p - points_[leg]), d) / (span * span) : 0.0f;
        // The inner clamp keeps to the leg, the outer one to the window, which may begin or end
        // partway along a leg.
        const float along = std::clamp(start + std::clamp(t, 0.0f, 1.0f) * span, from, to);
        const float gap = flatDistance(p, pointAt(along));
        if (gap < bestGap) {
            best = along;
            bestGap = gap;
        }
    }
    return best;
}

float Course::turnAhead(float distance, float span) const {
    if (points_.size() < 2) {
        return 0;
    }
    const Vec3 heading = directionAt(distance);
    float most = 0;
    for (std::size_t leg = legAt(std::clamp(distance, 0.0f, length())); leg + 1 < points_.size();
         ++leg) {
        if (distances_[leg] > distance + span) {
            break;
        }
        const Vec3 d = flat(points_[leg + 1] - points_[leg]);
        if (d.length() > 1e-4f) {
            // Angles are taken against the first heading, not added up: legs heading 0, 30 and 0
            // degrees give 30.
            most = std::max(most, angleBetween(heading, d.normalized()));
        }
    }
    return most;
}

}  // namespace cr
