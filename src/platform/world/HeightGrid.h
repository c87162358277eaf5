#pragma once
// Ground as a grid of heights: shaped from a base height, hills and a seeded roughness, then
// laid under a road, and drawn as a mesh whose triangles are the terrain collider's.
// Guarantees: the same fields give the same heights, bit for bit; heightAt between samples
// follows the same diagonal as the collider's height field (from sample (c + 1, r) to
// (c, r + 1)), so what is drawn is what is driven on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshData.h"
#include "platform/world/CentreLine.h"

namespace cr {

struct HeightGrid {
    int columns = 0;  // along x
    int rows = 0;     // along z
    float cellSize = 1;
    std::vector<float> heights;  // metres, row after row: sample (c, r) at r * columns + c

    float at(int column, int row) const {
        return heights[static_cast<std::size_t>(row) * columns + column];
    }
    float& at(int column, int row) {
        return heights[static_cast<std::size_t>(row) * columns + column];
    }
    float width() const { return static_cast<float>(columns - 1) * cellSize; }
    float depth() const { return static_cast<float>(rows - 1) * cellSize; }
    // At x, z from the grid's first sample; held at the edges.
    float heightAt(float x, float z) const;
};

struct Hill {
    Vec2 position;  // x, z of its top, in the terrain's space (its centre at 0, 0)
    float radius = 20;
    float height = 5;  // below 0: a hollow
};

struct GroundShape {
    float height = 0;
    std::vector<Hill> hills;
    float roughness = 0;       // metres up and down
    float roughnessSize = 30;  // metres across a bump
    std::uint32_t seed = 1;
};

// A grid of `columns` x `rows` samples, `cellSize` apart, centred on the terrain's origin.
HeightGrid shapeGround(int columns, int rows, float cellSize, const GroundShape& shape);

// How the ground meets a road.
struct RoadBed {
    float margin = 2;     // beyond the asphalt's edge, the ground follows the road exactly
    float shoulder = 10;  // beyond that: it eases back to its own shape
    float depth = 0.1f;   // the ground stays this far below the road's surface
};

// Lowers or raises the ground along a road whose frames are in the grid's space (x, z from
// its first sample). Where roads cross, the nearer one wins.
void layRoad(HeightGrid& grid, const std::vector<RoadFrame>& road, const RoadBed& bed);
// How many samples layRoad looks at for that road on a grid of that shape: its cost, known
// before the grid is made.
double layRoadVisits(int columns, int rows, float cellSize, const std::vector<RoadFrame>& road,
                     const RoadBed& bed);

struct GroundLook {
    Color color{0.44f, 0.62f, 0.3f, 1};
    Color highColor{0.93f, 0.94f, 0.96f, 1};
    float highFrom = 1e9f;  // height where highColor takes over, over the next 4 m
    Color slopeColor{0.5f, 0.45f, 0.38f, 1};
    float steepFrom = 35;  // degrees where slopeColor takes over, over the next 10
    float textureSize = 10;
};

MeshData groundMesh(const HeightGrid& grid, const GroundLook& look, std::string name);

}  // namespace cr
