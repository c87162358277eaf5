/*
 * Turns a Terrain's fields into a child object that is drawn and driven on. check judges the
 * fields that can be judged alone; build then tests the poses and the cost of laying the road,
 * asks ground() for the finished heights, and hands that one grid to both the mesh and the
 * collider. The road's frames are moved into the grid's own space first, so the grid's corner has
 * to be known before any road is laid.
 */
#include "platform/world/Terrain.h"

#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/world/RoadMesh.h"

namespace cr {

namespace {

// A side of more samples than this is a mistake in the size or the cell, not a level.
constexpr int kMostSamples = 513;
// Every sample adds up every hill.
constexpr std::size_t kMostHills = 256;
// Laying a road looks at the samples near each of its segments: past this, a load would stall.
constexpr double kMostRoadVisits = 3e7;

[[noreturn]] void fail(const char* field, const std::string& what) {
    throw FieldCheckError(field, what);
}

// Written as a negated comparison so that NaN, which compares false with everything, is refused
// too.
void positive(const char* field, float value) {
    if (!(value > 0)) {
        fail(field, "must be above 0, not " + std::to_string(value));
    }
}

}  // namespace

// One sample more than there are cells, since both ends carry one: 400 m at 4 m gives 100 cells
// and 101 samples. A part cell is rounded, so 10 m at 4 m becomes 3 cells, 4 samples and a ground
// 12 m long.
int Terrain::samplesAlong(float extent) const {
    return static_cast<int>(std::lround(extent / cellSize)) + 1;
}

// Half the extent back from the object in x and z, which centres the grid on it; y stays the
// object's own height. Pass the extent rounded to whole cells, not the raw size, or the grid sits
// off centre.
Vec3 Terrain::cornerOf(float width, float depth) const {
    return gameObject().transform().position() - Vec3{width * 0.5f, 0, depth * 0.5f};
}

// Takes each position from the road's space to the world and then to an offset from `corner`. Only
// positions are converted: the frames' other values stay right because build insists that the
// road's object is neither turned nor scaled.
std::vector<RoadFrame> Terrain::roadFrames(const Road& laid, Vec3 corner) const {
    std::vector<RoadFrame> frames = sampleRoad(laid.line(), laid.segmentLength);
    const Transform& at = laid.gameObject().transform();
    for (RoadFrame& frame : frames) {
        frame.position = at.transformPoint(frame.position) - corner;
    }
    return frames;
}

// The margin reaches past the kerb and, where there are barriers, past their outer face, plus one
// cell because heights exist only at the samples. A 0.8 m kerb, 0.5 m offset, 0.4 m thickness and
// 4 m cells give 5.7 m.
RoadBed Terrain::roadBed(const Road& laid) const {
    RoadBed bed;
    bed.margin = laid.kerbWidth + (laid.barriers ? laid.barrierOffset + laid.barrierThickness : 0) +
                 cellSize;
    bed.shoulder = shoulder;
    bed.depth = roadDepth;
    return bed;
}

Ground Terrain::ground() const {
    GroundShape shape;
    shape.height = height;
    shape.hills = hills;
    shape.roughness = roughness;
    shape.roughnessSize = roughnessSize;
    // A negative seed is valid and wraps round: -1 becomes 4294967295.
    shape.seed = static_cast<std::uint32_t>(seed);
    Ground ground;
    ground.grid = shapeGround(samplesAlong(size.x), samplesAlong(size.y), cellSize, shape);
    // Uses the extent of the grid as made, since `size` need not be a whole number of cells.
    ground.corner = cornerOf(ground.grid.width(), ground.grid.depth());
    if (const Road* laid = road.get()) {
        layRoad(ground.grid, roadFrames(*laid, ground.corner), roadBed(*laid));
    }
    return ground;
}

void Terrain::check(const Terrain& terrain, FieldContext&) {
    // Testing the smaller side covers both.
    positive("size", std::min(terrain.size.x, terrain.size.y));
    if (terrain.cellSize < 0.5f || terrain.cellSize > 100) {
        fail("cellSize", "must lie between 0.5 and 100 m, not " + std::to_string(terrain.cellSize));
    }
    if (std::max(terrain.size.x, terrain.size.y) / terrain.cellSize > kMostSamples - 1.5f) {
        fail("size", "more than 512 cells a side: make the cells bigger or the ground smaller");
    }
    if (terrain.hills.size() > kMostHills) {
        fail("hills", "at most " + std::to_string(kMostHills) + " hills, not " +
                          std::to_string(terrain.hills.size()));
    }
    // The message counts hills from 0, as the content's array does.
    for (std::size_t i = 0; i < terrain.hills.size(); ++i) {
        if (!(terrain.hills[i].radius > 0)) {
            fail("hills", "item " + std::to_string(i) + ": the radius must be above 0");
        }
    }
    // The range is negated as a whole so that NaN fails here as well.
    if (!(terrain.roughnessSize >= 1 && terrain.roughnessSize <= 10000)) {
        fail("roughnessSize",
             "must lie between 1 and 10000 m, not " + std::to_string(terrain.roughnessSize));
    }
    if (terrain.shoulder < 0) {
        fail("shoulder", "must not be below 0");
    }
    positive("textureSize", terrain.textureSize);
}

// Runs the refusals first, so that a failure leaves no half-made child object in the scene.
void Terrain::build(Terrain& terrain, SceneBuild&) {
    // cornerOf reads the position alone, so a turn or scale would be ignored by the heights.
    requirePlacedOnly(terrain.gameObject(), "a terrain is only ever placed");
    if (const Road* laid = terrain.road.get()) {
        requirePlacedOnly(laid->gameObject(), "the road a terrain follows is only ever placed");
        // Here rather than in the check: the road's own check has passed by now.
        const int columns = terrain.samplesAlong(terrain.size.x);
        const int rows = terrain.samplesAlong(terrain.size.y);
        // Works out the corner from the sample counts alone, without shaping a grid, so the cost
        // below is known before ground() starts the real work.
        const Vec3 corner = terrain.cornerOf(static_cast<float>(columns - 1) * terrain.cellSize,
                                             static_cast<float>(rows - 1) * terrain.cellSize);
        if (layRoadVisits(columns, rows, terrain.cellSize, terrain.roadFrames(*laid, corner),
                          terrain.roadBed(*laid)) > kMostRoadVisits) {
            fail("road", "laying the road into cells of " + std::to_string(terrain.cellSize) +
                             " m looks at more than 30 million samples: make the cells bigger "
                             "or the shoulder narrower");
        }
    }
    Ground ground = terrain.ground();
    GameObject& self = terrain.gameObject();
    GameObject& object = self.scene().createObject("Terrain", &self);
    // The first sample lies at the child's origin, so the heights stay relative to the corner, as
    // Ground::heightAt also reads them.
    object.transform().setPosition(ground.corner);

    GroundLook look;
    look.color = terrain.color;
    look.highColor = terrain.highColor;
    look.highFrom = terrain.highFrom;
    look.slopeColor = terrain.slopeColor;
    look.steepFrom = terrain.steepFrom;
    look.textureSize = terrain.textureSize;
    auto& renderer = object.addComponent<MeshRenderer>();
    renderer.materials = {terrain.material};
    renderer.castShadows = terrain.castShadows;
    renderer.setMesh(
        std::make_shared<const MeshData>(groundMesh(ground.grid, look, "terrain:" + self.path())));
    const HeightGrid& grid = ground.grid;
    // The extent is the span from first to last sample, not the sample count times the cell: 101
    // samples at 4 m span 400 m.
    object.addComponent<TerrainCollider>().setHeights(grid.heights, grid.columns, grid.rows,
                                                      {grid.width(), 1, grid.depth()});
}

}  // namespace cr
