/*
 * Checks a road's fields, then turns them into objects below the road's own: a drawn and solid
 * surface, barriers, checkpoints, coins, markers and a finish line. Both steps sample the centre
 * line at the same segment length, so the bends that were checked are the bends that get built.
 * The first broken rule throws with its field's name and ends the check. The build does not repeat
 * these limits, so it needs fields that have passed them. Distances are metres along the centre
 * line from 0.
 */
#include "platform/world/Road.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"

namespace cr {

namespace {

// Steeper than this and a car slides back down, whatever its tyres.
constexpr float kSteepestGrade = 35;
// Metres, measured straight from one point to the next, not along the curve.
constexpr float kClosestPoints = 0.5f;
constexpr float kSteepestBank = 45;
constexpr float kFarthest = 100000;
constexpr float kWidest = 100;
// Each segment looks at every gap.
constexpr std::size_t kMostGaps = 256;

[[noreturn]] void fail(const char* field, const std::string& what) {
    throw FieldCheckError(field, what);
}

std::string metres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f m", static_cast<double>(value));
    return text;
}

std::string item(std::size_t index) {
    return "item " + std::to_string(index) + ": ";
}

void notNegative(const char* field, float value) {
    if (value < 0) {
        fail(field, "must not be below 0, not " + std::to_string(value));
    }
}

// The test is negated so that NaN, which compares false with everything, is refused along with
// zero. Some of these lengths are divisors when the mesh is made.
void positive(const char* field, float value) {
    if (!(value > 0)) {
        fail(field, "must be above 0, not " + std::to_string(value));
    }
}

// A prefab the road copies from: named when something needs it, and a file in the content.
void needPrefab(const std::string& file, const char* field, bool needed, const char* forWhat,
                FieldContext& context) {
    // An unneeded prefab is not looked up at all, so a road without coins may keep any name in
    // coinPrefab.
    if (!needed) {
        return;
    }
    if (file.empty()) {
        fail(field, std::string("a prefab file is needed for the ") + forWhat);
    }
    // A path that contentPath refuses is reported again through fail, so that the error is tied to
    // this field.
    try {
        context.contentPath(file);
    } catch (const FieldError& e) {
        fail(field, e.what());
    }
}

void onTheRoad(const char* field, std::size_t index, float at, float length) {
    if (at < 0 || at > length) {
        fail(field,
             item(index) + metres(at) + " is off the road, which runs from 0 to " + metres(length));
    }
}

void checkPoints(const Road& road) {
    if (road.points.size() < 2) {
        fail("points",
             "a road needs two or more points, not " + std::to_string(road.points.size()));
    }
    for (std::size_t i = 0; i < road.points.size(); ++i) {
        const RoadPoint& p = road.points[i];
        if (p.width < 0 || p.width > kWidest) {
            fail("points",
                 item(i) + "width " + metres(p.width) + ": up to 100 m, or 0 for the road's own");
        }
        for (float v : {p.position.x, p.position.y, p.position.z}) {
            if (std::abs(v) > kFarthest) {
                fail("points", item(i) + "more than 100 km from the road's object");
            }
        }
        if (std::abs(p.bank) > kSteepestBank) {
            fail("points",
                 item(i) + "bank " + std::to_string(p.bank) + " degrees: at most 45 either way");
        }
        // Only neighbours are compared: a road may come back close to a point it passed earlier.
        if (i > 0 && distance(p.position, road.points[i - 1].position) < kClosestPoints) {
            fail("points", item(i) + "closer than 0.5 m to the point before it");
        }
    }
}

void checkLook(const Road& road) {
    positive("width", road.width);
    if (road.width > kWidest) {
        fail("width", "at most 100 m, not " + metres(road.width));
    }
    if (road.segmentLength < 0.25f || road.segmentLength > 50) {
        fail("segmentLength", "must lie between 0.25 and 50 m, not " + metres(road.segmentLength));
    }
    notNegative("kerbWidth", road.kerbWidth);
    notNegative("kerbHeight", road.kerbHeight);
    notNegative("lineWidth", road.lineWidth);
    notNegative("lineInset", road.lineInset);
    notNegative("skirtDepth", road.skirtDepth);
    positive("dashLength", road.dashLength);
    notNegative("dashGap", road.dashGap);
    positive("stripeLength", road.stripeLength);
    positive("textureLength", road.textureLength);
    // A point's width of 0 takes the road's: with a road of 10 m and points of 0, 6 and 12, the
    // narrowest is 6.
    float narrowest = road.width;
    for (const RoadPoint& p : road.points) {
        narrowest = std::min(narrowest, p.width > 0 ? p.width : road.width);
    }
    // What one half of the road must hold. With an inset of 0.3, lines of 0.15 and a centre line
    // that is 0.3 + 0.15 + 0.075 = 0.525 m.
    const float lines =
        road.lineInset + road.lineWidth + (road.centreLine ? road.lineWidth * 0.5f : 0);
    // Lines that passed the middle would put the section's points out of their left-to-right order
    // and fold the quads over. An exact fit is refused too.
    if (road.lineWidth > 0 && lines >= narrowest * 0.5f) {
        fail("lineInset", "edge lines " + metres(road.lineInset) + " in do not fit a road " +
                              metres(narrowest) + " wide");
    }
    if (road.barriers) {
        notNegative("barrierOffset", road.barrierOffset);
        positive("barrierHeight", road.barrierHeight);
        positive("barrierThickness", road.barrierThickness);
        positive("barrierStripeLength", road.barrierStripeLength);
    }
}

// The curve itself: not too steep to drive, and no bend so tight that an edge turns back.
void checkCurve(const Road& road, const std::vector<RoadFrame>& rings) {
    // With a forward direction of length 1, its y is the sine of the slope, about 0.574 at 35
    // degrees. Descents are held to the same limit.
    const float steepest = std::sin(kSteepestGrade * kDegToRad);
    // How far the built road reaches past the asphalt: a kerb of 0.8, an offset of 0.5 and a
    // thickness of 0.4 make 1.7 m.
    const float beyond =
        road.kerbWidth + (road.barriers ? road.barrierOffset + road.barrierThickness : 0);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const RoadFrame& ring = rings[i];
        if (std::abs(ring.forward.y) > steepest) {
            fail("points",
                 "the road climbs more steeply than 35 degrees near " + metres(ring.distance));
        }
        if (i == 0) {
            continue;
        }
        const RoadFrame& before = rings[i - 1];
        for (float side : {-1.0f, 1.0f}) {
            const float edge = side * (ring.width * 0.5f + beyond);
            const float edgeBefore = side * (before.width * 0.5f + beyond);
            // Each edge must move forward from ring to ring. On a flat 10 m road with 1.7 m beyond
            // it, the edge lies 6.7 m from the middle, so in a bend of 5 m radius the inner edge
            // is past the bend's centre and moves backwards.
            if (dot(ring.at(edge) - before.at(edgeBefore), before.forward) <= 0) {
                fail("points", "the bend near " + metres(ring.distance) +
                                   " is too tight for a road this wide: its " +
                                   (side < 0 ? "left" : "right") + " edge turns back on itself");
            }
        }
    }
}

// Comes before the sampling, which would otherwise cut the count to the most segments and make
// them longer than asked. The negated test refuses NaN as well.
void checkLength(const Road& road, float length) {
    if (!(length / road.segmentLength <= static_cast<float>(kMostRoadSegments))) {
        fail("segmentLength", "a road of " + metres(length) + " in segments of " +
                                  metres(road.segmentLength) + " takes more than " +
                                  std::to_string(kMostRoadSegments) + " of them: make them longer");
    }
}

void checkRoute(const Road& road, float length, FieldContext& context) {
    for (std::size_t i = 0; i < road.checkpoints.size(); ++i) {
        onTheRoad("checkpoints", i, road.checkpoints[i], length);
        // An equal distance is refused too. Checkpoints and recovery points are numbered in list
        // order.
        if (i > 0 && road.checkpoints[i] <= road.checkpoints[i - 1]) {
            fail("checkpoints", item(i) + metres(road.checkpoints[i]) +
                                    " does not come after the one before it: the route runs "
                                    "along the road");
        }
    }
    needPrefab(road.checkpointPrefab, "checkpointPrefab", !road.checkpoints.empty(), "checkpoints",
               context);
    for (std::size_t i = 0; i < road.coins.size(); ++i) {
        onTheRoad("coins", i, road.coins[i].at, length);
    }
    needPrefab(road.coinPrefab, "coinPrefab", !road.coins.empty(), "coins", context);
    if (road.start < 0 || road.start > length) {
        fail("start",
             metres(road.start) + " is off the road, which runs from 0 to " + metres(length));
    }
    // A finish below 0 means none, and then a prefab for it is refused rather than silently left
    // out. A finish exactly on the start is refused too.
    if (road.finish >= 0) {
        if (road.finish <= road.start || road.finish > length) {
            fail("finish", metres(road.finish) + " must lie past the start (" + metres(road.start) +
                               ") and on the road (to " + metres(length) + ")");
        }
        needPrefab(road.finishPrefab, "finishPrefab", true, "finish line", context);
    } else if (!road.finishPrefab.empty()) {
        fail("finish", "the finish line \"" + road.finishPrefab + "\" needs a distance");
    }
    if (road.barrierGaps.size() > kMostGaps) {
        fail("barrierGaps", "at most " + std::to_string(kMostGaps) + " gaps, not " +
                                std::to_string(road.barrierGaps.size()));
    }
    for (std::size_t i = 0; i < road.barrierGaps.size(); ++i) {
        const RoadStretch& gap = road.barrierGaps[i];
        if (gap.from >= gap.to) {
            fail("barrierGaps",
                 item(i) + "from " + metres(gap.from) + " is not before to " + metres(gap.to));
        }
        // A gap may hang over an end: on a road of 100 m, 90 to 120 passes but 101 to 120 does
        // not.
        if (gap.to < 0 || gap.from > length) {
            fail("barrierGaps",
                 item(i) + "lies off the road, which runs from 0 to " + metres(length));
        }
    }
}

// Puts a copied prefab's root at a pose, its own pose taken as an offset from there.
void place(GameObject& object, Vec3 position, Quat rotation) {
    // The prefab root's own offset is turned with the given rotation before it is added, so it
    // leans with the road. Call this once per object: a second call would take the first result as
    // the offset.
    Transform& pose = object.transform();
    pose.setLocalPosition(position + rotation * pose.localPosition());
    pose.setLocalRotation(rotation * pose.localRotation());
}

void addMesh(GameObject& object, MeshData data, const Material& material, bool castShadows) {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    // Has to come before the mesh is moved into the renderer, which would leave nothing to copy.
    colliderOf(data, vertices, triangles);
    auto& renderer = object.addComponent<MeshRenderer>();
    renderer.materials = {material};
    renderer.castShadows = castShadows;
    renderer.setMesh(std::make_shared<const MeshData>(std::move(data)));
    object.addComponent<MeshCollider>().setMesh(std::move(vertices), std::move(triangles));
}

GameObject& marker(GameObject& parent, const std::string& name, const RoadFrame& frame,
                   float height) {
    GameObject& object = parent.scene().createObject(name, &parent);
    object.transform().setLocalPosition(frame.at(0, height));
    object.transform().setLocalRotation(frame.rotation());
    return object;
}

}  // namespace

RoadLook Road::roadLook() const {
    RoadLook look;
    look.kerbWidth = kerbWidth;
    look.kerbHeight = kerbHeight;
    look.lineWidth = lineWidth;
    look.lineInset = lineInset;
    look.centreLine = centreLine;
    look.dashLength = dashLength;
    look.dashGap = dashGap;
    look.stripeLength = stripeLength;
    look.skirtDepth = skirtDepth;
    look.textureLength = textureLength;
    look.start = start;
    look.asphalt = asphaltColor;
    look.line = lineColor;
    look.kerb = kerbColor;
    look.kerbAlternate = kerbColor2;
    look.skirt = skirtColor;
    return look;
}

// The foot is not among the road's fields, so it keeps the value a new BarrierLook starts with.
BarrierLook Road::barrierLook() const {
    BarrierLook look;
    look.offset = barrierOffset;
    look.height = barrierHeight;
    look.thickness = barrierThickness;
    look.stripeLength = barrierStripeLength;
    look.color = barrierColor;
    look.alternate = barrierColor2;
    return look;
}

// The order matters: the points must pass before a centre line is made from them, the segment
// count must be in range before the curve is sampled, and the route is measured against the
// finished curve's length.
void Road::check(const Road& road, FieldContext& context) {
    checkPoints(road);
    checkLook(road);
    const CentreLine line = road.line();
    checkLength(road, line.length());
    checkCurve(road, sampleRoad(line, road.segmentLength));
    checkRoute(road, line.length(), context);
}

// The meshes follow the sampled rings, while checkpoints, coins and markers ask the centre line
// for their exact distance, so a coin at 13.3 m is not pulled to a ring at 14.
void Road::build(Road& road, SceneBuild& scene) {
    GameObject& self = road.gameObject();
    requirePlacedOnly(self,
                      "a road is only ever placed, since the game reads the start and "
                      "recovery points' rotations below it as world rotations");
    const Transform& pose = self.transform();
    const CentreLine line = road.line();
    // Surface and barriers share these rings, so their joints fall at the same distances.
    const std::vector<RoadFrame> rings = sampleRoad(line, road.segmentLength);
    const RoadLook look = road.roadLook();
    Scene& objects = self.scene();
    const std::string meshName = "road:" + self.path();

    addMesh(objects.createObject("Surface", &self), roadSurface(rings, look, meshName + "/Surface"),
            road.material, false);
    if (road.barriers) {
        for (auto side : {RoadStretch::Side::Left, RoadStretch::Side::Right}) {
            const std::string name =
                std::string("Bounds") + (side == RoadStretch::Side::Left ? "Left" : "Right");
            // One mesh for each unbroken stretch: a single gap in the middle of the left side
            // gives BoundsLeft0 and BoundsLeft1, and a side open all along gives none.
            std::vector<MeshData> runs = barrierRuns(rings, look, road.barrierLook(), side,
                                                     road.barrierGaps, meshName + "/" + name);
            for (std::size_t i = 0; i < runs.size(); ++i) {
                addMesh(objects.createObject(name + std::to_string(i), &self), std::move(runs[i]),
                        road.barrierMaterial, true);
            }
        }
    }

    if (!road.checkpoints.empty()) {
        GameObject& route = objects.createObject("Route", &self);
        for (std::size_t i = 0; i < road.checkpoints.size(); ++i) {
            GameObject& gate = scene.buildPrefab(road.checkpointPrefab, route);
            gate.setName(road.checkpointName +
                         std::to_string(road.checkpointFirstNumber + static_cast<int>(i)));
            const RoadFrame frame = line.frameAt(road.checkpoints[i]);
            place(gate, frame.position, frame.rotation());
            gate.setActive(road.checkpointsAllActive || i == 0);
        }
    }
    if (!road.coins.empty()) {
        GameObject& coins = objects.createObject("Coins", &self);
        for (std::size_t i = 0; i < road.coins.size(); ++i) {
            GameObject& coin = scene.buildPrefab(road.coinPrefab, coins);
            coin.setName("Coin" + std::to_string(i));
            // The spot's offset and the coin height are applied in this frame, but the coin is
            // turned by its heading, not by the rotation checkpoints take.
            const RoadFrame frame = line.frameAt(road.coins[i].at);
            place(coin, frame.at(road.coins[i].across, road.coinHeight), frame.heading());
        }
    }

    // Recovery point k stands just past checkpoint k - 1; the first one is the start.
    GameObject& recovery = objects.createObject("Recovery", &self);
    const RoadFrame startFrame = line.frameAt(road.start);
    marker(recovery, "rp0", startFrame, road.spawnHeight);
    // With checkpoints at 50 and 120 and recoveryAhead at 2, rp1 stands at 52 and rp2 at 122.
    for (std::size_t i = 0; i < road.checkpoints.size(); ++i) {
        marker(recovery, "rp" + std::to_string(i + 1),
               line.frameAt(road.checkpoints[i] + road.recoveryAhead), road.spawnHeight);
    }
    marker(self, "StartPoint", startFrame, road.spawnHeight).setTag("StartPoint");
    if (road.finish >= 0) {
        const RoadFrame frame = line.frameAt(road.finish);
        place(scene.buildPrefab(road.finishPrefab, self), frame.position, frame.rotation());
    }
    for (const Handle<GameObject>& vehicle : road.vehicles) {
        if (GameObject* car = vehicle.get()) {
            // A vehicle need not be below the road, so the point goes through the road's transform
            // into world space. The frame's rotation serves as it is because the road's object is
            // only placed, never turned.
            car->transform().setPosition(pose.transformPoint(startFrame.at(0, road.vehicleHeight)));
            car->transform().setRotation(startFrame.rotation());
        }
    }
}

}  // namespace cr
