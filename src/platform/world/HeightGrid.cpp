/*
 * Computes a height for each grid sample, fits those heights to a road and turns them into a mesh.
 * shapeGround sums a base, hills and noise; layRoad then changes part of that, so it has to run
 * afterwards; heightAt and groundMesh read the result. Positions are measured from the first
 * sample except inside shapeGround, which shifts them by half the grid to match the hills. layRoad
 * and layRoadVisits share reachOf, so the estimate counts the same boxes that the real work walks.
 */
#include "platform/world/HeightGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cr {

namespace {

float smoothstep(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

// A lattice value in 0..1 from its coordinates: a fixed hash, so no generator state is drawn.
float lattice(int x, int z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

float valueNoise(float x, float z, std::uint32_t seed) {
    // floor, not a plain cast, so cells keep their size across 0: x = -0.25 is in cell -1, with u
    // taken at 0.75.
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    const float u = smoothstep(x - fx), v = smoothstep(z - fz);
    const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
    const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
    return lerp(lerp(a, b, u), lerp(c, d, u), v);
}

// The samples within reach of one piece of road, as a box of columns and rows.
struct CellBox {
    int c0, c1, r0, r1;
};

CellBox reachOf(Vec2 from, Vec2 along, float reach, int columns, int rows, float cell) {
    // One infinity or NaN spoils the sum; the empty box then makes the callers do nothing for this
    // piece.
    if (!std::isfinite(from.x + from.y + along.x + along.y + reach)) {
        return {0, -1, 0, -1};
    }
    // Clamped before the cast: a piece far off the grid must not overflow an int.
    const float limit = static_cast<float>(std::max(columns, rows) + 1) * cell;
    auto below = [&](float v) {
        return static_cast<int>(std::floor(std::clamp(v, -limit, limit) / cell));
    };
    auto above = [&](float v) {
        return static_cast<int>(std::ceil(std::clamp(v, -limit, limit) / cell));
    };
    // Rounded outward, then cut to the grid. A piece wholly outside comes out empty: with 11
    // columns of 2 m and no more rows than that, a left edge at 84 clamps to 24, so c0 is 12 and
    // c1 is 10.
    return {std::max(0, below(std::min(from.x, from.x + along.x) - reach)),
            std::min(columns - 1, above(std::max(from.x, from.x + along.x) + reach)),
            std::max(0, below(std::min(from.y, from.y + along.y) - reach)),
            std::min(rows - 1, above(std::max(from.y, from.y + along.y) + reach))};
}

}  // namespace

float HeightGrid::heightAt(float x, float z) const {
    if (columns < 2 || rows < 2) {
        return 0;
    }
    const float gx = std::clamp(x / cellSize, 0.0f, static_cast<float>(columns - 1));
    const float gz = std::clamp(z / cellSize, 0.0f, static_cast<float>(rows - 1));
    // On the last column gx equals columns - 1; staying one cell back makes u = 1 there and keeps
    // c + 1 inside the grid.
    const int c = std::min(static_cast<int>(gx), columns - 2);
    const int r = std::min(static_cast<int>(gz), rows - 2);
    const float u = gx - static_cast<float>(c), v = gz - static_cast<float>(r);
    const float a = at(c, r), b = at(c + 1, r), cc = at(c, r + 1), d = at(c + 1, r + 1);
    // Each half of the cell is a plane through three corners, and both agree on the diagonal: with
    // a = 0, b = 2, cc = 4, d = 10 and u = v = 0.5, either formula gives 3.
    if (u + v <= 1) {
        return a + (b - a) * u + (cc - a) * v;
    }
    return d + (cc - d) * (1 - u) + (b - d) * (1 - v);
}

HeightGrid shapeGround(int columns, int rows, float cellSize, const GroundShape& shape) {
    HeightGrid grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.cellSize = cellSize;
    grid.heights.assign(static_cast<std::size_t>(columns) * rows, shape.height);
    const float halfWidth = grid.width() * 0.5f, halfDepth = grid.depth() * 0.5f;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float x = static_cast<float>(c) * cellSize - halfWidth;
            const float z = static_cast<float>(r) * cellSize - halfDepth;
            float h = shape.height;
            for (const Hill& hill : shape.hills) {
                const float d = Vec2{x - hill.position.x, z - hill.position.y}.length();
                if (d < hill.radius) {
                    // A cosine bell: the full height at the top, half of it at half the radius,
                    // and level again at the rim, so it joins the ground without a crease. A
                    // radius of 0 never gets here.
                    h += hill.height * 0.5f * (1 + std::cos(kPi * d / hill.radius));
                }
            }
            if (shape.roughness != 0) {
                const float nx = x / shape.roughnessSize, nz = z / shape.roughnessSize;
                // Two layers weighted 2 to 1 and divided by 3 stay within 0..1. The next step
                // centres that on 0: n = 0.75 with a roughness of 2 adds 1 m.
                const float n = (valueNoise(nx, nz, shape.seed) * 2 +
                                 valueNoise(nx * 2.1f, nz * 2.1f, shape.seed + 1)) /
                                3;
                h += (n * 2 - 1) * shape.roughness;
            }
            grid.at(c, r) = h;
        }
    }
    return grid;
}

void layRoad(HeightGrid& grid, const std::vector<RoadFrame>& road, const RoadBed& bed) {
    const std::size_t count = grid.heights.size();
    // Results are gathered here and blended into the grid once at the end. Blending piece by piece
    // would pull a sample towards the road again for each piece near it.
    std::vector<float> weight(count, 0);
    std::vector<float> nearest(count, std::numeric_limits<float>::max());
    std::vector<float> target(count, 0);
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const RoadFrame& p = road[i];
        const RoadFrame& q = road[i + 1];
        const float half = std::max(p.width, q.width) * 0.5f;
        const float flat = half + bed.margin;
        const float reach = flat + bed.shoulder;
        const Vec2 from{p.position.x, p.position.z};
        const Vec2 along = Vec2{q.position.x, q.position.z} - from;
        const float span = along.x * along.x + along.y * along.y;
        const Vec2 level{p.right.x, p.right.z};
        const float levelLength = level.length();
        const Vec2 across = levelLength > 1e-6f ? level * (1 / levelLength) : Vec2{1, 0};
        // The surface's rise per metre across, from the bank.
        const float tilt = levelLength > 1e-6f ? p.right.y / levelLength : 0;
        const CellBox box = reachOf(from, along, reach, grid.columns, grid.rows, grid.cellSize);
        for (int r = box.r0; r <= box.r1; ++r) {
            for (int c = box.c0; c <= box.c1; ++c) {
                const Vec2 at{static_cast<float>(c) * grid.cellSize,
                              static_cast<float>(r) * grid.cellSize};
                const Vec2 offset = at - from;
                const float t =
                    span > 0
                        ? std::clamp((offset.x * along.x + offset.y * along.y) / span, 0.0f, 1.0f)
                        : 0;
                const Vec2 side = offset - along * t;
                const float d = side.length();
                if (d >= reach) {
                    continue;
                }
                // For 8 m of asphalt with a margin of 2 and a shoulder of 10, flat is 6 and reach
                // 16, so a sample 11 m out gets weight 0.5. With a shoulder of 0 the division is
                // never reached, as samples beyond flat were skipped above.
                const float w = d <= flat ? 1 : 1 - smoothstep((d - flat) / bed.shoulder);
                const std::size_t k = static_cast<std::size_t>(r) * grid.columns + c;
                // The stronger pull wins. On the flat part weights tie at 1, so the nearer piece
                // decides, and an exact tie keeps the earlier one.
                if (w < weight[k] || (w == weight[k] && d >= nearest[k])) {
                    continue;
                }
                // Held to the asphalt, so the margin and shoulder carry on from the edge's height
                // instead of following the bank further up or down.
                const float lateral =
                    std::clamp(side.x * across.x + side.y * across.y, -half, half);
                const float surface = lerp(p.position.y, q.position.y, t) + lateral * tilt;
                weight[k] = w;
                nearest[k] = d;
                target[k] = surface - bed.depth;
            }
        }
    }
    // Samples no piece reached still have weight 0 and keep their height untouched.
    for (std::size_t k = 0; k < count; ++k) {
        if (weight[k] > 0) {
            grid.heights[k] = lerp(grid.heights[k], target[k], weight[k]);
        }
    }
}

// Has to use the same reach and box as layRoad. It counts whole boxes, including samples layRoad
// then skips as too far, and counts a sample again for each piece whose box holds it.
double layRoadVisits(int columns, int rows, float cellSize, const std::vector<RoadFrame>& road,
                     const RoadBed& bed) {
    double visits = 0;
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const RoadFrame& p = road[i];
        const RoadFrame& q = road[i + 1];
        const float reach = std::max(p.width, q.width) * 0.5f + bed.margin + bed.shoulder;
        const Vec2 from{p.position.x, p.position.z};
        const CellBox box =
            reachOf(from, Vec2{q.position.x, q.position.z} - from, reach, columns, rows, cellSize);
        if (box.c1 >= box.c0 && box.r1 >= box.r0) {
            visits += static_cast<double>(box.c1 - box.c0 + 1) * (box.r1 - box.r0 + 1);
        }
    }
    return visits;
}

MeshData groundMesh(const HeightGrid& grid, const GroundLook& look, std::string name) {
    MeshData mesh;
    mesh.name = std::move(name);
    if (grid.columns < 2 || grid.rows < 2) {
        return mesh;
    }
    const float cell = grid.cellSize;
    const float steep = look.steepFrom * kDegToRad;
    mesh.vertices.reserve(grid.heights.size());
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const float h = grid.at(c, r);
            // Neighbours are held to the grid's edge. Their difference tilts the normal away from
            // the rise: with 1 m cells, a right neighbour 1 m above the left one gives (-0.5, 1,
            // 0) before normalizing.
            const float left = grid.at(std::max(c - 1, 0), r);
            const float right = grid.at(std::min(c + 1, grid.columns - 1), r);
            const float back = grid.at(c, std::max(r - 1, 0));
            const float ahead = grid.at(c, std::min(r + 1, grid.rows - 1));
            const Vec3 normal =
                Vec3{(left - right) / (2 * cell), 1, (back - ahead) / (2 * cell)}.normalized();
            // Rounding could push y just past 1, where acos gives NaN.
            const float slope = std::acos(std::clamp(normal.y, -1.0f, 1.0f));
            Color color = lerp(look.color, look.highColor, (h - look.highFrom) / 4);
            const float steepness = clamp01((slope - steep) / (10 * kDegToRad));
            // Applied after the height colour, so steep ground wins over high ground. With
            // steepFrom at 35, a slope of 40 degrees is half blended.
            color = lerp(color, look.slopeColor, steepness);
            // Alpha carries the blend too, so a material's steep texture follows the colour.
            color.a = 1 - steepness;
            const Vec3 position{static_cast<float>(c) * cell, h, static_cast<float>(r) * cell};
            mesh.vertices.push_back({position,
                                     normal,
                                     {position.x / look.textureSize, position.z / look.textureSize},
                                     color});
        }
    }
    mesh.indices.reserve(static_cast<std::size_t>(grid.columns - 1) * (grid.rows - 1) * 6);
    for (int r = 0; r + 1 < grid.rows; ++r) {
        for (int c = 0; c + 1 < grid.columns; ++c) {
            const auto a = static_cast<std::uint32_t>(r * grid.columns + c);
            const std::uint32_t b = a + 1;
            const auto cc = static_cast<std::uint32_t>(a + grid.columns);
            const std::uint32_t d = cc + 1;
            // Split along b-cc, as the collider's height field is; counter-clockwise from above.
            mesh.indices.insert(mesh.indices.end(), {a, b, cc, b, d, cc});
        }
    }
    Bounds& bounds = mesh.bounds;
    // Starts from a real sample; starting from 0 would make the box too tall for ground that lies
    // wholly above or below 0.
    bounds.min = {0, grid.heights.front(), 0};
    bounds.max = {grid.width(), grid.heights.front(), grid.depth()};
    for (float h : grid.heights) {
        bounds.min.y = std::min(bounds.min.y, h);
        bounds.max.y = std::max(bounds.max.y, h);
    }
    return mesh;
}

}  // namespace cr
