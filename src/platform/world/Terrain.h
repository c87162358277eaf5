#pragma once
// Ground with real heights, built when its scene loads: a grid shaped by a base height, hills
// and a seeded roughness, lowered or raised under a road so the road lies on it, then made into
// an object named "Terrain" (which the game's triggers ignore) with a height-field collider and
// a mesh of the same triangles. The grid is centred on this component's object, which is
// placed but never turned or scaled.
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"
#include "platform/world/HeightGrid.h"
#include "platform/world/Road.h"
#include "platform/world/WorldFields.h"

namespace cr {

// The heights in the world: the grid, and where its first sample lies.
struct Ground {
    HeightGrid grid;
    Vec3 corner;
    float heightAt(Vec3 world) const {
        return corner.y + grid.heightAt(world.x - corner.x, world.z - corner.z);
    }
};

class Terrain : public Behaviour {
public:
    Vec2 size{400, 400};  // x and z, rounded to whole cells
    float cellSize = 4;
    float height = 0;
    std::vector<Hill> hills;
    float roughness = 0;
    float roughnessSize = 30;
    int seed = 1;
    Handle<Road> road;  // laid into the ground when given
    float roadDepth = 0.1f;
    float shoulder = 10;
    Color color{0.44f, 0.62f, 0.3f, 1};
    Color highColor{0.93f, 0.94f, 0.96f, 1};
    float highFrom = 1e9f;
    Color slopeColor{0.5f, 0.45f, 0.38f, 1};
    float steepFrom = 35;
    float textureSize = 10;
    Material material;
    bool castShadows = false;

    // The heights the fields give, the road laid in.
    Ground ground() const;

    static void check(const Terrain& terrain, FieldContext& context);
    static void build(Terrain& terrain, SceneBuild& scene);

    static void describe(Describe<Terrain>& d) {
        d.field("size", &Terrain::size)
            .field("cellSize", &Terrain::cellSize)
            .field("height", &Terrain::height)
            .field("hills", &Terrain::hills)
            .field("roughness", &Terrain::roughness)
            .field("roughnessSize", &Terrain::roughnessSize)
            .field("seed", &Terrain::seed)
            .field("road", &Terrain::road)
            .field("roadDepth", &Terrain::roadDepth)
            .field("shoulder", &Terrain::shoulder)
            .field("color", &Terrain::color)
            .field("highColor", &Terrain::highColor)
            .field("highFrom", &Terrain::highFrom)
            .field("slopeColor", &Terrain::slopeColor)
            .field("steepFrom", &Terrain::steepFrom)
            .field("textureSize", &Terrain::textureSize)
            .field("material", &Terrain::material)
            .field("castShadows", &Terrain::castShadows)
            .check(&Terrain::check)
            .build(&Terrain::build);
    }

private:
    int samplesAlong(float extent) const;
    // The road's frames in the space of the grid whose first sample is at `corner`, and how the
    // ground meets it.
    std::vector<RoadFrame> roadFrames(const Road& laid, Vec3 corner) const;
    RoadBed roadBed(const Road& laid) const;
    Vec3 cornerOf(float width, float depth) const;
};

}  // namespace cr
