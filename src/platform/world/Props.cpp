/*
 * Reads placements from JSON, refuses those that cannot be carried out, and builds their prefabs
 * into the scene. read settles which of three kinds an item is; check tests the ranges that the
 * placing loops depend on; build gathers the ground and the road into one Site and hands it to the
 * place function for each kind. All three end in put, which lays the placement's turn and size
 * over the prefab's own pose. Scattering also asks RoadIndex how far a spot is from the road, so
 * the index is filled before anything is placed.
 */
#include "platform/world/Props.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/world/RoadMesh.h"
#include "platform/world/WorldFields.h"

namespace cr {

namespace {

constexpr int kMostScattered = 2000;
constexpr double kMostInARow = 2000;
// The side of a square of ground whose road segments are listed together.
constexpr float kPatch = 32;
// Tries per prop before a crowded area gives up on the rest.
constexpr int kScatterTries = 30;

[[noreturn]] void fail(std::size_t index, const std::string& what) {
    throw FieldCheckError("placements", "item " + std::to_string(index) + ": " + what);
}

// The road's segments by the patches of ground they cross, so that a prop asks only those
// near it how far the road is.
class RoadIndex {
public:
    // A segment is listed in each patch its box touches once widened by reach and half the road,
    // so fromRoad needs to look in one patch only. Keeps a pointer to frames, which must outlive
    // the index and stay as it was.
    void build(const std::vector<RoadFrame>& frames, float reach) {
        frames_ = &frames;
        for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
            const Vec3 a = frames[i].position, b = frames[i + 1].position;
            const float pad = reach + frames[i].width * 0.5f;
            for (std::int32_t x = cell(std::min(a.x, b.x) - pad);
                 x <= cell(std::max(a.x, b.x) + pad); ++x) {
                for (std::int32_t z = cell(std::min(a.z, b.z) - pad);
                     z <= cell(std::max(a.z, b.z) + pad); ++z) {
                    patches_[key(x, z)].push_back(i);
                }
            }
        }
    }

    // Metres from the road's nearest edge (below 0: on it); far beyond `reach`: the most.
    float fromRoad(Vec3 world) const {
        float best = std::numeric_limits<float>::max();
        const auto found = patches_.find(key(cell(world.x), cell(world.z)));
        if (found == patches_.end()) {
            return best;
        }
        const std::vector<RoadFrame>& frames = *frames_;
        for (std::size_t i : found->second) {
            const Vec2 a{frames[i].position.x, frames[i].position.z};
            const Vec2 ab = Vec2{frames[i + 1].position.x, frames[i + 1].position.z} - a;
            const Vec2 ap = Vec2{world.x, world.z} - a;
            const float span = ab.x * ab.x + ab.y * ab.y;
            const float t = span > 0 ? clamp01((ap.x * ab.x + ap.y * ab.y) / span) : 0;
            // Height is ignored here. A point 7 m from the middle of 8 m of asphalt is 3 m off the
            // road.
            best = std::min(best, (ap - ab * t).length() - frames[i].width * 0.5f);
        }
        return best;
    }

private:
    // Held to a billion patches either way, so a road placed past all measure stays countable.
    static std::int32_t cell(float v) {
        return static_cast<std::int32_t>(std::clamp(std::floor(v / kPatch), -1e9f, 1e9f));
    }
    static std::uint64_t key(std::int32_t x, std::int32_t z) {
        // Both go through 32 bits unsigned; a negative z widened directly would fill the upper
        // half with ones and hide x.
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 |
               static_cast<std::uint32_t>(z);
    }
    const std::vector<RoadFrame>* frames_ = nullptr;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> patches_;
};

// What a placement needs to put its props down: the ground, and the road in the world.
struct Site {
    std::optional<Ground> ground;
    const Road* road = nullptr;
    std::optional<CentreLine> line;
    std::vector<RoadFrame> frames;  // in the world
    // Still has to be added to what `line` gives, but is already in `frames`.
    Vec3 roadOrigin;
    RoadIndex index;

    float groundAt(Vec3 world) const { return ground ? ground->heightAt(world) : 0; }
};

// `local` is the place in the parent's space. The prefab's own offset is kept, scaled and turned
// on top of it: a root 1 m up, at size 2, ends 2 m above `local`.
void put(GameObject& prop, const PropPlacement& placement, Vec3 local, float yaw, float size) {
    if (!placement.name.empty()) {
        prop.setName(placement.name);
    }
    Transform& pose = prop.transform();
    const Quat turn = Quat::euler(0, yaw, 0);
    pose.setLocalPosition(local + turn * scale(pose.localPosition(), Vec3::one() * size));
    // With `turn` on the left, the yaw acts after the prefab's own rotation, about the parent's
    // vertical.
    pose.setLocalRotation(turn * pose.localRotation());
    pose.setLocalScale(pose.localScale() * size);
}

void placeOne(const PropPlacement& p, const Site& site, GameObject& self, SceneBuild& scene) {
    const Vec3 origin = self.transform().position();
    Vec3 world = origin + p.position;
    // The ground's height is added to the offset asked for, so position.y lifts the prop off the
    // ground.
    world.y += site.groundAt(world);
    put(scene.buildPrefab(p.prefab, self), p, world - origin, p.yaw, p.scale.x);
}

void placeAlong(const PropPlacement& p, const Site& site, GameObject& self, SceneBuild& scene) {
    const Vec3 origin = self.transform().position();
    // Both ends count: 0 to 100 every 25 gives 5. The 1e-4 lets a quotient that rounding left just
    // under a whole number keep its last prop.
    const int count = static_cast<int>(std::floor((p.along.y - p.along.x) / p.every + 1e-4f)) + 1;
    for (int i = 0; i < count; ++i) {
        const RoadFrame frame = site.line->frameAt(p.along.x + p.every * static_cast<float>(i));
        // Taken from the level heading, so props stay upright on slopes and banks.
        const float heading = frame.heading().eulerAngles().y;
        for (float side : {1.0f, -1.0f}) {
            if (side < 0 && !p.bothSides) {
                break;
            }
            Vec3 world = site.roadOrigin + frame.position + frame.right * (p.across * side);
            // Replaces the height that the banked right vector gave: props stand on the terrain
            // or, without one, level with the centre line.
            world.y = site.ground ? site.groundAt(world) : site.roadOrigin.y + frame.position.y;
            world.y += p.position.y;
            // Props on the left are turned half round, so the two sides face opposite ways.
            const float yaw = heading + p.yaw + (side < 0 ? 180 : 0);
            put(scene.buildPrefab(p.prefab, self), p, world - origin, yaw, p.scale.x);
        }
    }
}

void placeScattered(const PropPlacement& p, const Site& site, GameObject& self, SceneBuild& scene) {
    const Vec3 origin = self.transform().position();
    Random random(static_cast<std::uint64_t>(p.seed));
    int placed = 0;
    // Refused spots cost a try: 10 props get 300 tries, and if those run out, fewer are placed.
    for (int tries = 0; placed < p.scatter && tries < p.scatter * kScatterTries; ++tries) {
        // Braces evaluate left to right, so x is drawn before z. Yaw and size are drawn before the
        // road test too, so a refused try uses as many draws as a placed one, and changing `clear`
        // does not shift later candidates.
        Vec3 world = origin + Vec3{random.range(p.areaFrom.x, p.areaTo.x), p.position.y,
                                   random.range(p.areaFrom.y, p.areaTo.y)};
        const float yaw = p.turned ? p.yaw : random.range(0.0f, 360.0f);
        const float size = random.range(p.scale.x, p.scale.y);
        // Distances on the asphalt are below 0, so a `clear` of 0 still keeps props off it.
        if (site.road != nullptr && site.index.fromRoad(world) < p.clear) {
            continue;
        }
        world.y += site.groundAt(world);
        put(scene.buildPrefab(p.prefab, self), p, world - origin, yaw, size);
        ++placed;
    }
}

}  // namespace

void FieldCodec<PropPlacement>::read(PropPlacement& value, const nlohmann::json& j,
                                     FieldContext& context) {
    if (!j.is_object()) {
        throw FieldError("expected {\"prefab\": ..., and \"position\", \"along\" or \"scatter\"}");
    }
    rejectUnknownValueKeys(j, {"prefab", "name", "position", "along", "every", "across",
                               "bothSides", "scatter", "area", "clear", "yaw", "scale", "seed"});
    // Filled apart and copied at the end, so an error halfway leaves `value` as it was.
    PropPlacement p;
    if (!j.contains("prefab")) {
        throw FieldError("a placement needs a \"prefab\"");
    }
    readValueKey(p.prefab, j, "prefab", context);
    readValueKey(p.name, j, "name", context);
    // "position" counts as a kind only when alone; beside "along" or "scatter" it is allowed, and
    // its y serves as the lift. "along" with "scatter" makes 2 and none of the three makes 0, and
    // both are refused.
    const int kinds =
        static_cast<int>(j.contains("along")) + static_cast<int>(j.contains("scatter")) +
        static_cast<int>(j.contains("position") && !j.contains("along") && !j.contains("scatter"));
    if (kinds != 1) {
        throw FieldError("a placement takes one of \"position\", \"along\" or \"scatter\"");
    }
    readValueKey(p.position, j, "position", context);
    if (j.contains("along")) {
        p.kind = PropPlacement::Kind::Along;
        readValueKey(p.along, j, "along", context);
        readValueKey(p.every, j, "every", context);
        readValueKey(p.across, j, "across", context);
        readValueKey(p.bothSides, j, "bothSides", context);
    } else if (j.contains("scatter")) {
        p.kind = PropPlacement::Kind::Scatter;
        readValueKey(p.scatter, j, "scatter", context);
        if (!j.contains("area")) {
            throw FieldError("a scatter needs an \"area\" [x0, z0, x1, z1]");
        }
        std::vector<float> area;
        readValueKey(area, j, "area", context);
        if (area.size() != 4) {
            throw FieldError("key \"area\": expected [x0, z0, x1, z1]");
        }
        p.areaFrom = {area[0], area[1]};
        p.areaTo = {area[2], area[3]};
        readValueKey(p.clear, j, "clear", context);
        readValueKey(p.seed, j, "seed", context);
    }
    // Records that the key was there, since 0 is a valid yaw; without it a scattered prop gets a
    // random one.
    p.turned = j.contains("yaw");
    readValueKey(p.yaw, j, "yaw", context);
    // One number means one size: 1.5 becomes 1.5 to 1.5. Only scattering draws from the range; the
    // other kinds take its first value.
    if (const auto size = j.find("scale"); size != j.end()) {
        if (size->is_array()) {
            readValueKey(p.scale, j, "scale", context);
        } else {
            readValueKey(p.scale.x, j, "scale", context);
            p.scale.y = p.scale.x;
        }
    }
    value = p;
}

void Props::check(const Props& props, FieldContext& context) {
    for (std::size_t i = 0; i < props.placements.size(); ++i) {
        const PropPlacement& p = props.placements[i];
        try {
            context.contentPath(p.prefab);
        } catch (const FieldError& e) {
            fail(i, std::string("key \"prefab\": ") + e.what());
        }
        // Negated so that a NaN is refused as well; the tests on "every" and "area" are written
        // the same way.
        if (!(p.scale.x > 0) || p.scale.y < p.scale.x) {
            fail(i, "key \"scale\": a size above 0, or [smallest, largest]");
        }
        if (p.kind == PropPlacement::Kind::Along) {
            if (!props.road) {
                fail(i, "a placement along the road needs the field \"road\"");
            }
            if (p.along.y < p.along.x) {
                fail(i, "key \"along\": from must not come after to");
            }
            if (!(p.every > 0)) {
                fail(i, "key \"every\": must be above 0");
            }
            // Worked out in double, ahead of placeAlong casting such a quotient to int: an "every"
            // close to 0 could make it too large to hold.
            if (!((static_cast<double>(p.along.y) - p.along.x) / p.every < kMostInARow)) {
                fail(i, "key \"every\": a row of more than 2000 props");
            }
        }
        if (p.kind == PropPlacement::Kind::Scatter) {
            if (p.scatter < 1 || p.scatter > kMostScattered) {
                fail(i, "key \"scatter\": from 1 to 2000 props, not " + std::to_string(p.scatter));
            }
            if (!(p.areaFrom.x < p.areaTo.x) || !(p.areaFrom.y < p.areaTo.y)) {
                fail(i, "key \"area\": [x0, z0, x1, z1] with x0 below x1 and z0 below z1");
            }
            if (p.clear < 0 || p.clear > 100) {
                fail(i, "key \"clear\": from 0 to 100 m");
            }
        }
    }
}

void Props::build(Props& props, SceneBuild& scene) {
    GameObject& self = props.gameObject();
    // The place functions make world positions local by subtracting the origin alone, which holds
    // only if this object has no turn or scale.
    requirePlacedOnly(self, "props are only ever placed");
    Site site;
    if (const Terrain* ground = props.terrain.get()) {
        site.ground = ground->ground();
    }
    if (const Road* road = props.road.get()) {
        requirePlacedOnly(road->gameObject(), "the road props stand along is only ever placed");
        site.road = road;
        site.line.emplace(road->line());
        site.roadOrigin = road->gameObject().transform().position();
        site.frames = sampleRoad(*site.line, road->segmentLength);
        // Moved into the world before the index is built, because fromRoad is asked about world
        // positions.
        for (RoadFrame& frame : site.frames) {
            frame.position += site.roadOrigin;
        }
        // Still -1 if nothing is scattered, and the index is then not built. Otherwise the largest
        // `clear` sets the reach: with 2 and 10, lists made for 2 could miss a road 8 m from a
        // prop that wants 10.
        float clearest = -1;
        for (const PropPlacement& placement : props.placements) {
            if (placement.kind == PropPlacement::Kind::Scatter) {
                clearest = std::max(clearest, placement.clear);
            }
        }
        if (clearest >= 0) {
            site.index.build(site.frames, clearest);
        }
    }
    for (const PropPlacement& placement : props.placements) {
        switch (placement.kind) {
            case PropPlacement::Kind::One:
                placeOne(placement, site, self, scene);
                break;
            case PropPlacement::Kind::Along:
                placeAlong(placement, site, self, scene);
                break;
            case PropPlacement::Kind::Scatter:
                placeScattered(placement, site, self, scene);
                break;
        }
    }
}

}  // namespace cr
