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

[[noreturn]] void fail(const char* field, const std::string& what) {
    throw FieldCheckError(field, what);
}

void positive(const char* field, float value) {
    if (!(value > 0)) {
        fail(field, "must be above 0, not " + std::to_string(value));
    }
}

}  // namespace

int Terrain::samplesAlong(float extent) const {
    return static_cast<int>(std::lround(extent / cellSize)) + 1;
}

Ground Terrain::ground() const {
    GroundShape shape;
    shape.height = height;
    shape.hills = hills;
    shape.roughness = roughness;
    shape.roughnessSize = roughnessSize;
    shape.seed = static_cast<std::uint32_t>(seed);
    Ground ground;
    ground.grid = shapeGround(samplesAlong(size.x), samplesAlong(size.y), cellSize, shape);
    ground.corner = gameObject().transform().position() -
                    Vec3{ground.grid.width() * 0.5f, 0, ground.grid.depth() * 0.5f};
    if (const Road* laid = road.get()) {
        std::vector<RoadFrame> frames = sampleRoad(laid->line(), laid->segmentLength);
        const Transform& at = laid->gameObject().transform();
        for (RoadFrame& frame : frames) {
            frame.position = at.transformPoint(frame.position) - ground.corner;
        }
        RoadBed bed;
        bed.margin = laid->kerbWidth +
                     (laid->barriers ? laid->barrierOffset + laid->barrierThickness : 0) + cellSize;
        bed.shoulder = shoulder;
        bed.depth = roadDepth;
        layRoad(ground.grid, frames, bed);
    }
    return ground;
}

void Terrain::check(const Terrain& terrain, FieldContext&) {
    positive("size", std::min(terrain.size.x, terrain.size.y));
    if (terrain.cellSize < 0.5f || terrain.cellSize > 100) {
        fail("cellSize", "must lie between 0.5 and 100 m, not " + std::to_string(terrain.cellSize));
    }
    if (terrain.samplesAlong(std::max(terrain.size.x, terrain.size.y)) > kMostSamples) {
        fail("size", "more than 512 cells a side: make the cells bigger or the ground smaller");
    }
    for (std::size_t i = 0; i < terrain.hills.size(); ++i) {
        if (!(terrain.hills[i].radius > 0)) {
            fail("hills", "item " + std::to_string(i) + ": the radius must be above 0");
        }
    }
    positive("roughnessSize", terrain.roughnessSize);
    if (terrain.shoulder < 0) {
        fail("shoulder", "must not be below 0");
    }
    positive("textureSize", terrain.textureSize);
}

void Terrain::build(Terrain& terrain, SceneBuild&) {
    requirePlacedOnly(terrain.gameObject(), "a terrain is only ever placed");
    if (const Road* laid = terrain.road.get()) {
        requirePlacedOnly(laid->gameObject(), "the road a terrain follows is only ever placed");
    }
    Ground ground = terrain.ground();
    GameObject& self = terrain.gameObject();
    GameObject& object = self.scene().createObject("Terrain", &self);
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
    object.addComponent<TerrainCollider>().setHeights(grid.heights, grid.columns, grid.rows,
                                                      {grid.width(), 1, grid.depth()});
}

}  // namespace cr
