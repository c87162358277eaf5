/*
 * Turns a route's points into a chain of short straight pieces that can be asked for a position by
 * distance. The constructor fills two parallel lists, the samples and the running length at each,
 * and at searches the lengths to find the piece to interpolate on. Both lists are empty for a
 * route without points.
 */
#include "gameplay/RoutePath.h"

#include <algorithm>

namespace cr {
namespace {

constexpr int kPiecesPerSpan = 8;

Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace

RoutePath::RoutePath(const std::vector<Vec3>& points) {
    std::vector<Vec3> p;
    for (Vec3 point : points) {
        // Dropping near repeats keeps the end directions well defined, since beyond normalises the
        // step between two neighbouring samples.
        if (p.empty() || distance(p.back(), point) >= 0.01f) {
            p.push_back(point);
        }
    }
    if (p.empty()) {
        return;
    }
    samples_.push_back(p.front());
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        // The ends are mirrored, so the curve leaves the first point towards the second.
        const Vec3 before = i > 0 ? p[i - 1] : p[i] * 2.0f - p[i + 1];
        const Vec3 after = i + 2 < p.size() ? p[i + 2] : p[i + 1] * 2.0f - p[i];
        for (int k = 1; k <= kPiecesPerSpan; ++k) {
            const float t = static_cast<float>(k) / kPiecesPerSpan;
            // The last piece takes the route point itself, so rounding in the curve cannot move
            // the line off it.
            samples_.push_back(k == kPiecesPerSpan ? p[i + 1]
                                                   : catmullRom(before, p[i], p[i + 1], after, t));
        }
    }
    lengths_.push_back(0.0f);
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        lengths_.push_back(lengths_.back() + distance(samples_[i - 1], samples_[i]));
    }
}

Vec3 RoutePath::beyond(std::size_t from, std::size_t to, float metres) const {
    const Vec3 direction = (samples_[to] - samples_[from]).normalized();
    return samples_[to] + direction * metres;
}

Vec3 RoutePath::at(float distance) const {
    if (samples_.empty()) {
        return {};
    }
    if (samples_.size() == 1) {
        return samples_.front();
    }
    if (distance <= 0.0f) {
        // From the second sample back through the first: at(-4) lies 4 metres before the start.
        return beyond(1, 0, -distance);
    }
    if (distance >= length()) {
        return beyond(samples_.size() - 2, samples_.size() - 1, distance - length());
    }
    // The first sample strictly further than distance. With lengths 0, 2 and 5, a distance of 3
    // gives i = 2 and t = 1/3. The two end checks above keep i between 1 and the last sample.
    const auto next = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    const std::size_t i = static_cast<std::size_t>(next - lengths_.begin());
    const float span = lengths_[i] - lengths_[i - 1];
    const float t = span > 0.0f ? (distance - lengths_[i - 1]) / span : 0.0f;
    return lerp(samples_[i - 1], samples_[i], t);
}

}  // namespace cr
