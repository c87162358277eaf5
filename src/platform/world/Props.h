#pragma once
// Trees, rocks, buildings, fences, cones, ramps and bridges: prefabs copied where the level
// says, when its scene loads, as ordinary objects below this component's own. Copies of one
// prefab share its meshes and materials, so the renderer draws each kind in one instanced
// batch. A placement is one of:
//   {"prefab": "prefabs/props/tree.json", "position": [x, y, z], "yaw": 30, "scale": 1.2}
//   {"prefab": ..., "along": [from, to], "every": 12, "across": 9, "bothSides": true}
//   {"prefab": ..., "scatter": 80, "area": [x0, z0, x1, z1], "clear": 6, "scale": [0.8, 1.3]}
// Heights are above the terrain's ground when a terrain is given (else above this object);
// along the road they follow the road. A scattered prop keeps `clear` metres from the road's
// edge and takes a turn and size of its own from the placement's seed.
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/world/Road.h"
#include "platform/world/Terrain.h"

namespace cr {

struct PropPlacement {
    enum class Kind { One, Along, Scatter };
    Kind kind = Kind::One;
    std::string prefab;
    std::string name;  // empty: the prefab's own
    Vec3 position;
    Vec2 along;
    float every = 10;
    float across = 0;
    bool bothSides = false;
    int scatter = 0;
    Vec2 areaFrom, areaTo;
    float clear = 4;
    bool turned = false;  // a yaw was given: scattered props all take it
    float yaw = 0;
    Vec2 scale{1, 1};  // a range; equal ends for one size
    int seed = 1;
};

template <>
struct FieldCodec<PropPlacement> {
    static std::string typeName() { return "prop placement"; }
    static void read(PropPlacement& value, const nlohmann::json& j, FieldContext& context);
};

class Props : public Behaviour {
public:
    std::vector<PropPlacement> placements;
    Handle<Terrain> terrain;
    Handle<Road> road;

    static void check(const Props& props, FieldContext& context);
    static void build(Props& props, SceneBuild& scene);

    static void describe(Describe<Props>& d) {
        d.field("placements", &Props::placements)
            .field("terrain", &Props::terrain)
            .field("road", &Props::road)
            .check(&Props::check)
            .build(&Props::build);
    }
};

}  // namespace cr
