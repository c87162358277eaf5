// The built-in shapes, each made once on first use and shared: constant data, so a
// function-local static per shape is enough. Flat faces get flat normals (their own vertices),
// round surfaces smooth ones. Front faces wind counter-clockwise seen from outside. The world is
// left-handed (x right, y up, z forward), so in coordinates cross(b - a, c - a) points into the
// shape; the view matrix's flip of z turns that into GL's default counter-clockwise front face on
// screen.
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/render/MeshLibrary.h"

namespace cr {
namespace {

class Builder {
public:
    explicit Builder(std::string name) { mesh_.name = std::move(name); }

    std::uint32_t vertex(Vec3 position, Vec3 normal, Vec2 uv) {
        mesh_.vertices.push_back({position, normal, uv, Color{}});
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }
    // Wound to face where its first vertex's normal points: the shapes below list corners in
    // whichever order reads best.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh_.vertices;
        Vec3 face = cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (dot(face, v[a].normal) > 0) {
            std::swap(b, c);
        }
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    // Corners in order around the face.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
        auto i = vertex(a, normal, {0, 1});
        auto j = vertex(b, normal, {1, 1});
        auto k = vertex(c, normal, {1, 0});
        auto l = vertex(d, normal, {0, 0});
        triangle(i, j, k);
        triangle(i, k, l);
    }

    MeshRef finish() {
        Bounds& b = mesh_.bounds;
        b.min = b.max = mesh_.vertices.front().position;
        for (const auto& v : mesh_.vertices) {
            b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y),
                     std::min(b.min.z, v.position.z)};
            b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y),
                     std::max(b.max.z, v.position.z)};
        }
        return std::make_shared<const MeshData>(std::move(mesh_));
    }

private:
    MeshData mesh_;
};

MeshRef makeCube() {
    Builder b("cube");
    const float h = 0.5f;
    b.quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
    b.quad({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
    b.quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
    b.quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
    b.quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
    return b.finish();
}

// Rings of a surface of revolution about y, from the bottom up; each ring repeats its first
// vertex at the seam so the texture wraps once.
struct Ring {
    float y;       // height of the ring
    float radius;  // distance from the axis
    float ny;      // normal: ny along y, sqrt(1 - ny²) outwards
    float v;       // texture row
};

void revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
    auto first = static_cast<std::uint32_t>(0);
    bool haveFirst = false;
    for (const Ring& ring : rings) {
        float outward = std::sqrt(std::max(0.0f, 1.0f - ring.ny * ring.ny));
        for (int s = 0; s <= segments; ++s) {
            float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float cx = std::sin(angle), cz = std::cos(angle);
            auto index = b.vertex({cx * ring.radius, ring.y, cz * ring.radius},
                                  {cx * outward, ring.ny, cz * outward},
                                  {static_cast<float>(s) / static_cast<float>(segments), ring.v});
            if (!haveFirst) {
                first = index;
                haveFirst = true;
            }
        }
    }
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = first + r * row + s, c = a + row;
            // Skip the degenerate halves at the poles.
            if (rings[r].radius > 0) {
                b.triangle(a, a + 1, c + 1);
            }
            if (rings[r + 1].radius > 0) {
                b.triangle(a, c + 1, c);
            }
        }
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void cap(Builder& b, float y, float facing, int segments) {
    auto centre = b.vertex({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float cx = std::sin(angle), cz = std::cos(angle);
        b.vertex({cx * 0.5f, y, cz * 0.5f}, {0, facing, 0}, {0.5f + cx * 0.5f, 0.5f - cz * 0.5f});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = centre + 1 + s;
        b.triangle(centre, a, a + 1);
    }
}

constexpr int kSegments = 24;
constexpr int kSphereRings = 16;  // even, so there is an equator

// Rings of a half-sphere of radius 0.5 centred at height `centreY`, from `fromLat` to
// `toLat` (radians, -pi/2 at the bottom pole), with texture rows vFrom..vTo.
void addSphereRings(std::vector<Ring>& rings, float centreY, float fromLat, float toLat, int steps,
                    float vFrom, float vTo) {
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        float lat = fromLat + (toLat - fromLat) * t;
        float ny = std::sin(lat);
        float radius = std::cos(lat) * 0.5f;
        if (i == 0 && std::abs(fromLat) >= kPi / 2 - 1e-6f) {
            radius = 0;
        }
        if (i == steps && std::abs(toLat) >= kPi / 2 - 1e-6f) {
            radius = 0;
        }
        rings.push_back({centreY + ny * 0.5f, radius, ny, vFrom + (vTo - vFrom) * t});
    }
}

MeshRef makeSphere() {
    Builder b("sphere");
    std::vector<Ring> rings;
    addSphereRings(rings, 0, -kPi / 2, kPi / 2, kSphereRings, 1, 0);
    revolve(b, rings, kSegments);
    return b.finish();
}

MeshRef makeCylinder() {
    Builder b("cylinder");
    revolve(b, {{-1, 0.5f, 0, 1}, {1, 0.5f, 0, 0}}, kSegments);
    cap(b, 1, 1, kSegments);
    cap(b, -1, -1, kSegments);
    return b.finish();
}

// Props want few faces: trees and rocks read better faceted, and many are drawn.
constexpr int kPropSegments = 8;

MeshRef makeCone() {
    Builder b("cone");
    const float ny = 0.5f / std::sqrt(4.25f);  // slope of a 0.5 m radius over 2 m
    revolve(b, {{-1, 0.5f, ny, 1}, {1, 0, ny, 0}}, kPropSegments);
    cap(b, -1, -1, kPropSegments);
    return b.finish();
}

// A squat, lumpy ball: wider at its foot so it sits on the ground.
MeshRef makeRock() {
    Builder b("rock");
    revolve(
        b,
        {{-0.5f, 0, -1, 1}, {-0.3f, 0.5f, -0.3f, 0.7f}, {0.1f, 0.42f, 0.4f, 0.4f}, {0.5f, 0, 1, 0}},
        kPropSegments);
    return b.finish();
}

MeshRef makeCapsule() {
    Builder b("capsule");
    std::vector<Ring> rings;
    // Half-spheres centred 0.5 m above and below the middle make it 2 m tall.
    addSphereRings(rings, -0.5f, -kPi / 2, 0, kSphereRings / 2, 1, 0.75f);
    addSphereRings(rings, 0.5f, 0, kPi / 2, kSphereRings / 2, 0.25f, 0);
    revolve(b, rings, kSegments);
    return b.finish();
}

MeshRef makePlane() {
    Builder b("plane");
    const float h = 5;
    b.quad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
    return b.finish();
}

MeshRef makeQuad() {
    Builder b("quad");
    const float h = 0.5f;
    b.quad({-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
    return b.finish();
}

// Low edge along z = -0.5 on the bottom, high edge on top at z = +0.5.
MeshRef makeRamp() {
    Builder b("ramp");
    const float h = 0.5f;
    const float s = std::sqrt(0.5f);
    b.quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
    b.quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, {0, s, -s});
    auto side = [&](float x, float facing) {
        Vec3 n{facing, 0, 0};
        auto a = b.vertex({x, -h, -h}, n, {0, 1});
        auto c = b.vertex({x, -h, h}, n, {1, 1});
        auto d = b.vertex({x, h, h}, n, {1, 0});
        b.triangle(a, c, d);
    };
    side(h, 1);
    side(-h, -1);
    return b.finish();
}

// Each shape on its own: a run that names only the quad never builds the sphere.
template <MeshRef (*Make)()>
MeshRef made() {
    static const MeshRef mesh = Make();
    return mesh;
}

}  // namespace

MeshRef builtinMesh(std::string_view name) {
    static constexpr std::pair<std::string_view, MeshRef (*)()> kShapes[] = {
        {"cube", made<makeCube>},         {"sphere", made<makeSphere>},
        {"cylinder", made<makeCylinder>}, {"capsule", made<makeCapsule>},
        {"plane", made<makePlane>},       {"quad", made<makeQuad>},
        {"ramp", made<makeRamp>},         {"cone", made<makeCone>},
        {"rock", made<makeRock>},
    };
    for (const auto& [shapeName, shape] : kShapes) {
        if (shapeName == name) {
            return shape();
        }
    }
    return nullptr;
}

}  // namespace cr
