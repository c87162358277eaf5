/*
 * Turns rings sampled along a centre line into triangle meshes by sweeping a cross-section from
 * ring to ring. The sweep joins the outlines of two neighbouring rings with one quad per band and
 * asks a paint function for its colour. The road's surface is one sweep over the whole length,
 * while barriers get one for each stretch without a gap, closed at both ends. Quads share no
 * vertices, so colours and normals change sharply between them. Rings must come in order of
 * distance, as the sampling makes them.
 */
#include "platform/world/RoadMesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace cr {

namespace {

struct CrossPoint {
    float across;
    float height;
};

// Decides the colour alone; the shape comes from the points.
enum class Band { Skirt, Kerb, Asphalt, EdgeLine, Dash, Barrier };

// Holds one band fewer than points. Sections swept together need equal counts, since point k of
// one ring is joined to point k of the next.
struct CrossSection {
    std::vector<CrossPoint> points;
    std::vector<Band> bands;  // between point k and k + 1
};

// Colour of one quad: its band and the distance at the middle of its segment.
using Paint = std::function<Color(Band band, float distanceAtMiddle)>;

// Appends to a mesh it does not own, so the mesh must outlive it and several calls build up one
// mesh.
class Sweep {
public:
    Sweep(MeshData& mesh, float textureLength) : mesh_(mesh), textureLength_(textureLength) {}

    // Quads between rings `from` and `to` (exclusive), across every band of the section.
    void run(const std::vector<RoadFrame>& rings, std::size_t from, std::size_t to,
             const std::function<CrossSection(const RoadFrame&)>& section, const Paint& paint) {
        // Ring `to` is still read as the far side of the last quads, so it must be a valid index.
        for (std::size_t i = from; i < to; ++i) {
            const CrossSection near = section(rings[i]);
            const CrossSection far = section(rings[i + 1]);
            // One distance settles the colours of the whole segment, so stripes and dashes change
            // only at rings.
            const float middle = (rings[i].distance + rings[i + 1].distance) * 0.5f;
            const float nearLength = lengthOf(near), farLength = lengthOf(far);
            // u runs from 0 to 1 over each ring's outline, so the texture widens with the road. v
            // is distance over texture length: 25 m with a length of 10 gives 2.5.
            float nearU = 0, farU = 0;
            for (std::size_t k = 0; k + 1 < near.points.size(); ++k) {
                const float nearStep = step(near, k) / nearLength;
                const float farStep = step(far, k) / farLength;
                const Color color = paint(near.bands[k], middle);
                quad(place(rings[i], near.points[k]), place(rings[i], near.points[k + 1]),
                     place(rings[i + 1], far.points[k]), place(rings[i + 1], far.points[k + 1]),
                     {nearU, rings[i].distance / textureLength_},
                     {nearU + nearStep, rings[i].distance / textureLength_},
                     {farU, rings[i + 1].distance / textureLength_},
                     {farU + farStep, rings[i + 1].distance / textureLength_}, color);
                nearU += nearStep;
                farU += farStep;
            }
        }
    }

    // Closes a run with the section's outline at one ring, facing back or ahead.
    void cap(const RoadFrame& ring, const CrossSection& section, bool facingAhead, Color color) {
        const std::uint32_t first = static_cast<std::uint32_t>(mesh_.vertices.size());
        const Vec3 normal = facingAhead ? ring.forward : -ring.forward;
        for (const CrossPoint& p : section.points) {
            mesh_.vertices.push_back({place(ring, p), normal, {0, 0}, color});
        }
        // A convex outline, fanned from its first point.
        for (std::uint32_t k = 1; k + 1 < section.points.size(); ++k) {
            // The winding is swapped with the normal, so the visible face lies on the side the
            // normal points to. Four points give two triangles.
            if (facingAhead) {
                mesh_.indices.insert(mesh_.indices.end(), {first, first + k, first + k + 1});
            } else {
                mesh_.indices.insert(mesh_.indices.end(), {first, first + k + 1, first + k});
            }
        }
    }

private:
    static Vec3 place(const RoadFrame& ring, CrossPoint p) { return ring.at(p.across, p.height); }
    static float step(const CrossSection& s, std::size_t k) {
        return std::hypot(s.points[k + 1].across - s.points[k].across,
                          s.points[k + 1].height - s.points[k].height);
    }
    static float lengthOf(const CrossSection& s) {
        float total = 0;
        for (std::size_t k = 0; k + 1 < s.points.size(); ++k) {
            total += step(s, k);
        }
        // An outline without length gives 1, so that run never divides by zero.
        return total > 0 ? total : 1;
    }

    // a and b across the near ring, c and d across the far one: a quad facing where the
    // section's points run left to right over its top.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud, Color color) {
        // Adds the cross products of the quad's two triangles, so a quad twisted by a changing
        // bank gets an average normal. With b along x and c along z from a, both point to -y; the
        // sign change below turns the normal up.
        const Vec3 inward = cross(b - a, c - a) + cross(d - b, c - b);
        const Vec3 normal = -inward.normalized();
        const std::uint32_t first = static_cast<std::uint32_t>(mesh_.vertices.size());
        mesh_.vertices.push_back({a, normal, ua, color});
        mesh_.vertices.push_back({b, normal, ub, color});
        mesh_.vertices.push_back({c, normal, uc, color});
        mesh_.vertices.push_back({d, normal, ud, color});
        // Counter-clockwise seen from outside, in the left-handed world.
        mesh_.indices.insert(mesh_.indices.end(),
                             {first, first + 1, first + 2, first + 1, first + 3, first + 2});
    }

    MeshData& mesh_;
    float textureLength_;
};

// The number of points depends on the look and not on the ring, as a sweep needs. Kerbs, edge
// lines and a centre line together give 14 points and 13 bands.
CrossSection roadSection(const RoadFrame& ring, const RoadLook& look) {
    const float half = ring.width * 0.5f;
    const float kerb = look.kerbWidth;
    CrossSection s;
    auto point = [&](float across, float height) { s.points.push_back({across, height}); };
    auto band = [&](Band b) { s.bands.push_back(b); };
    // Left edge to right edge over the top.
    if (kerb > 0) {
        // On a 10 m road with a kerb 0.8 wide and 0.08 high, the skirt rises at -5.8, the kerb's
        // top runs flat to -5.2, and its last quarter slopes down to the asphalt at -5.
        point(-half - kerb, -look.skirtDepth);
        band(Band::Skirt);
        point(-half - kerb, look.kerbHeight);
        band(Band::Kerb);
        point(-half - kerb * 0.25f, look.kerbHeight);
        band(Band::Kerb);
    } else {
        point(-half, -look.skirtDepth);
        band(Band::Skirt);
    }
    point(-half, 0);
    if (look.lineWidth > 0) {
        band(Band::Asphalt);
        point(-half + look.lineInset, 0);
        band(Band::EdgeLine);
        point(-half + look.lineInset + look.lineWidth, 0);
    }
    // Shares the edge lines' width, so a width of 0 removes it too. The band runs the whole way;
    // the gaps between dashes are painted as asphalt.
    if (look.centreLine && look.lineWidth > 0) {
        band(Band::Asphalt);
        point(-look.lineWidth * 0.5f, 0);
        band(Band::Dash);
        point(look.lineWidth * 0.5f, 0);
    }
    if (look.lineWidth > 0) {
        band(Band::Asphalt);
        point(half - look.lineInset - look.lineWidth, 0);
        band(Band::EdgeLine);
        point(half - look.lineInset, 0);
    }
    band(Band::Asphalt);
    point(half, 0);
    if (kerb > 0) {
        band(Band::Kerb);
        point(half + kerb * 0.25f, look.kerbHeight);
        band(Band::Kerb);
        point(half + kerb, look.kerbHeight);
        band(Band::Skirt);
        point(half + kerb, -look.skirtDepth);
    } else {
        band(Band::Skirt);
        point(half, -look.skirtDepth);
    }
    return s;
}

CrossSection barrierSection(const RoadFrame& ring, const RoadLook& road, const BarrierLook& barrier,
                            float side) {
    const float inner = ring.width * 0.5f + road.kerbWidth + barrier.offset;
    const float outer = inner + barrier.thickness;
    // Left to right over the top whichever side it stands on.
    const float left = side > 0 ? inner : -outer;
    // With faces 6.3 and 6.7 m out, the left barrier runs from -6.7 to -6.3. Points going right to
    // left would turn its quads inside out.
    const float right = side > 0 ? outer : -inner;
    CrossSection s;
    s.points = {{left, -barrier.foot},
                {left, barrier.height},
                {right, barrier.height},
                {right, -barrier.foot}};
    // Three bands for four points: the underside stays open.
    s.bands = {Band::Barrier, Band::Barrier, Band::Barrier};
    return s;
}

// With a length of 2, 1 m gives false and 3 m gives true. Rounding down and testing against 0 keep
// the turns even below 0, where an odd remainder is -1. The length must not be 0.
bool striped(float distance, float length) {
    return static_cast<long>(std::floor(distance / length)) % 2 != 0;
}

}  // namespace

// Spaces the rings evenly, so the spacing can differ from the one asked for: 101 m at 2 m gives
// 50.5, rounded to 51 segments and 52 rings about 1.98 m apart. A short road still gets one
// segment.
std::vector<RoadFrame> sampleRoad(const CentreLine& line, float segmentLength) {
    const float length = line.length();
    const float wanted = length / segmentLength;
    // Written so that a length past all measure takes the most, not an undefined rounding.
    const int segments = wanted < static_cast<float>(kMostRoadSegments)
                             ? std::max(1, static_cast<int>(std::lround(wanted)))
                             : kMostRoadSegments;
    std::vector<RoadFrame> rings;
    rings.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        // The last ring takes the length itself, so rounding cannot leave it short of the end.
        rings.push_back(line.frameAt(i == segments ? length : length * i / segments));
    }
    return rings;
}

// Starts from the first vertex, since starting from zero would stretch the box to the origin. An
// empty mesh gets default bounds.
void fitBounds(MeshData& mesh) {
    if (mesh.vertices.empty()) {
        mesh.bounds = {};
        return;
    }
    Bounds& b = mesh.bounds;
    b.min = b.max = mesh.vertices.front().position;
    for (const MeshVertex& v : mesh.vertices) {
        b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y),
                 std::min(b.min.z, v.position.z)};
        b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y),
                 std::max(b.max.z, v.position.z)};
    }
}

MeshData roadSurface(const std::vector<RoadFrame>& rings, const RoadLook& look, std::string name) {
    MeshData mesh;
    mesh.name = std::move(name);
    if (rings.size() < 2) {
        return mesh;
    }
    const Paint paint = [&look](Band band, float middle) {
        switch (band) {
            case Band::Skirt:
                return look.skirt;
            case Band::Kerb:
                return striped(middle, look.stripeLength) ? look.kerbAlternate : look.kerb;
            case Band::Barrier:
            case Band::Asphalt:
                break;
            case Band::EdgeLine:
                return look.line;
            case Band::Dash:
                // A dash of 3 and a gap of 5 repeat every 8 m: a middle at 9 leaves 1 and is
                // painted, one at 13 leaves 5 and is not.
                if (std::fmod(middle, look.dashLength + look.dashGap) < look.dashLength) {
                    return look.line;
                }
                break;
        }
        return look.asphalt;
    };
    // The segment the start lies in is painted across, kerb to kerb.
    const Paint painted = [&](Band band, float middle) {
        if (band != Band::Skirt && band != Band::Kerb && look.start >= 0) {
            const auto at =
                std::upper_bound(rings.begin(), rings.end(), middle,
                                 [](float d, const RoadFrame& ring) { return d < ring.distance; });
            // Both ends count, so a start exactly on a ring paints the segments either side of it:
            // at 10 m with rings every 2 m, from 8 to 12.
            if (at != rings.begin() && at != rings.end() && (at - 1)->distance <= look.start &&
                look.start <= at->distance) {
                return look.line;
            }
        }
        return paint(band, middle);
    };
    Sweep sweep(mesh, look.textureLength);
    sweep.run(
        rings, 0, rings.size() - 1,
        [&look](const RoadFrame& ring) { return roadSection(ring, look); }, painted);
    fitBounds(mesh);
    return mesh;
}

std::vector<MeshData> barrierRuns(const std::vector<RoadFrame>& rings, const RoadLook& road,
                                  const BarrierLook& barrier, RoadStretch::Side side,
                                  const std::vector<RoadStretch>& gaps, const std::string& name) {
    std::vector<MeshData> runs;
    if (rings.size() < 2) {
        return runs;
    }
    const float sign = side == RoadStretch::Side::Right ? 1.0f : -1.0f;
    // A segment is open or closed as a whole, judged by its middle. With rings every 2 m, a gap
    // from 10 to 13 holds the middles 11 and 13 and opens 10 to 14, while one from 11.2 to 12.8
    // holds none and opens nothing.
    auto open = [&](std::size_t segment) {
        const float middle = (rings[segment].distance + rings[segment + 1].distance) * 0.5f;
        return std::any_of(gaps.begin(), gaps.end(), [&](const RoadStretch& gap) {
            return gap.covers(side) && gap.from <= middle && middle <= gap.to;
        });
    };
    const auto section = [&](const RoadFrame& ring) {
        return barrierSection(ring, road, barrier, sign);
    };
    const Paint paint = [&barrier](Band, float middle) {
        return striped(middle, barrier.stripeLength) ? barrier.alternate : barrier.color;
    };
    const std::size_t segments = rings.size() - 1;
    std::size_t first = 0;
    // Each pass skips one open segment or takes the longest closed stretch from here. Ten segments
    // with 4 and 5 open give runs over rings 0 to 4 and 6 to 10.
    while (first < segments) {
        if (open(first)) {
            ++first;
            continue;
        }
        std::size_t end = first;
        while (end < segments && !open(end)) {
            ++end;
        }
        MeshData mesh;
        mesh.name = name + std::to_string(runs.size());
        Sweep sweep(mesh, road.textureLength);
        sweep.run(rings, first, end, section, paint);
        // Without caps the hollow inside would show at a gap. A cap belongs to no segment, so its
        // colour goes by the ring's own distance.
        sweep.cap(rings[first], section(rings[first]), false,
                  paint(Band::Barrier, rings[first].distance));
        sweep.cap(rings[end], section(rings[end]), true, paint(Band::Barrier, rings[end].distance));
        fitBounds(mesh);
        runs.push_back(std::move(mesh));
        first = end;
    }
    return runs;
}

// Positions are copied one for one and in order, so the mesh's indices fit them unchanged.
// Whatever the two vectors held before is replaced.
void colliderOf(const MeshData& mesh, std::vector<Vec3>& vertices, std::vector<int>& triangles) {
    vertices.clear();
    vertices.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        vertices.push_back(v.position);
    }
    triangles.assign(mesh.indices.begin(), mesh.indices.end());
}

}  // namespace cr
