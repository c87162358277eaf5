// A road in a scene file: what it builds, where it puts the route, that what is drawn is what
// is driven on, and the content errors it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/world/Road.h"
#include "world/WorldTestKit.h"

namespace cr::worldtest {
namespace {

// Points at what the road made, from elsewhere in the file.
class Pointer : public Behaviour {
public:
    // The loader fills these from "#path" strings, so each one tests whether a reference can reach
    // an object that the scene text itself never lists.
    std::vector<Handle<GameObject>> targets;
    static void describe(Describe<Pointer>& d) { d.field("targets", &Pointer::targets); }
};

class RoadTest : public WorldTest {
protected:
    // WorldTest's constructor has already run and registered the platform's own components. This
    // one must join them before a test calls load, because the scene text names it by "type".
    RoadTest() { registry.add<Pointer>(); }
};

// A straight 200 m road along +z, with its whole route.
const char* kStraightRoad = R"({"objects": [
    {"name": "Car"},
    {"name": "Road", "position": [0, 2, 0], "components": [{"type": "Road",
        "points": [[0, 0, 0], [0, 0, 100], [0, 0, 200]],
        "checkpointPrefab": "prefabs/gate.json", "checkpoints": [50, 100, 150],
        "coinPrefab": "prefabs/coin.json", "coins": [25, [75, -2]],
        "start": 5, "finish": 190, "finishPrefab": "prefabs/finish.json",
        "vehicles": ["#Car"], "barrierGaps": [[80, 120]]}]},
    {"name": "Game", "components": [{"type": "Pointer",
        "targets": ["#Road/Recovery/rp0", "#Road/Recovery/rp2", "#Road/Route/cp1"]}]}
]})";

// Direct children only, in their order under the object. The tests compare whole lists, so a
// missing, extra or reordered child fails.
std::vector<std::string> childNames(const GameObject& object) {
    std::vector<std::string> names;
    for (const GameObject* child : object.children()) {
        names.push_back(child->name());
    }
    return names;
}

TEST_F(RoadTest, BuildsItsSurfaceBarriersRouteAndStartAsSceneObjects) {
    // load gives back the error text and an empty string means success, so comparing with ""
    // prints the loader's message on failure.
    ASSERT_EQ(load(kStraightRoad), "");
    GameObject* road = object("Road");
    ASSERT_NE(road, nullptr);
    // The single barrier gap from 80 to 120 m cuts each side's barrier in two, one piece before it
    // and one after, hence the numbers 0 and 1 on both sides.
    EXPECT_EQ(childNames(*road),
              (std::vector<std::string>{"Surface", "BoundsLeft0", "BoundsLeft1", "BoundsRight0",
                                        "BoundsRight1", "Route", "Coins", "Recovery", "StartPoint",
                                        "FinishLine"}));
    EXPECT_EQ(childNames(*object("Road/Route")), (std::vector<std::string>{"cp0", "cp1", "cp2"}));
    // One recovery point for the start and one for each checkpoint: 1 + 3 = 4.
    EXPECT_EQ(childNames(*object("Road/Recovery")),
              (std::vector<std::string>{"rp0", "rp1", "rp2", "rp3"}));
    // The start must also be reachable by its tag, and the tag must lead to this very object.
    EXPECT_EQ(scene().findWithTag("StartPoint"), object("Road/StartPoint"));
    const auto* pointer = object("Game")->getComponent<Pointer>();
    ASSERT_EQ(pointer->targets.size(), 3u);
    // Comparing addresses shows that the handles hold the live objects in this scene and were not
    // left empty.
    EXPECT_EQ(pointer->targets[0].get(), object("Road/Recovery/rp0"));
    EXPECT_EQ(pointer->targets[1].get(), object("Road/Recovery/rp2"));
    EXPECT_EQ(pointer->targets[2].get(), object("Road/Route/cp1"));
}

TEST_F(RoadTest, PlacesTheRouteAtItsDistances) {
    ASSERT_EQ(load(kStraightRoad), "");
    struct Placed {
        std::string path;
        // In world space, so the road object's 2 m is already counted. For rp1 the checkpoint at
        // 50 m gives z = 50 + 2 = 52 and y = 2 + 0.8 = 2.8. The coin [75, -2] lands at z = 75 and
        // x = -2, 1 m above the road.
        Vec3 position;
        // The object's own switch. Of the gates only the first starts on; the other two are
        // expected off.
        bool active;
    };
    // The road's object stands 2 m up; recovery points 2 m past their checkpoint, 0.8 m up.
    const std::vector<Placed> placed = {
        {"Road/Route/cp0", {0, 2, 50}, true},
        {"Road/Route/cp1", {0, 2, 100}, false},
        {"Road/Route/cp2", {0, 2, 150}, false},
        {"Road/Coins/Coin0", {0, 3, 25}, true},
        {"Road/Coins/Coin1", {-2, 3, 75}, true},
        {"Road/Recovery/rp0", {0, 2.8f, 5}, true},
        {"Road/Recovery/rp1", {0, 2.8f, 52}, true},
        {"Road/Recovery/rp2", {0, 2.8f, 102}, true},
        {"Road/Recovery/rp3", {0, 2.8f, 152}, true},
        {"Road/StartPoint", {0, 2.8f, 5}, true},
        {"Road/FinishLine", {0, 2, 190}, true},
        {"Road/FinishLine/Post", {-7, 4.5f, 190}, true},
        {"Car", {0, 2.3f, 5}, true},
    };
    for (const Placed& p : placed) {
        GameObject* o = object(p.path);
        // Stops here when the path leads nowhere, since the checks below go through the pointer.
        ASSERT_NE(o, nullptr) << p.path;
        expectNear(o->transform().position(), p.position, 1e-3f, p.path);
        EXPECT_EQ(o->activeSelf(), p.active) << p.path;
        // The road runs straight along +z, so whatever follows its direction has no rotation. The
        // coins are the exception, expected at -90 degrees about x. Searching the path for "Coin"
        // picks out exactly the two coin rows of the table.
        EXPECT_LT(angleBetween(o->transform().rotation(), p.path.find("Coin") != std::string::npos
                                                              ? Quat::euler(-90, 0, 0)
                                                              : Quat::identity()),
                  0.01f)
            << p.path;
    }
}

// On a bend, each gate stands where the centre line is at its distance, facing along it.
TEST_F(RoadTest, GatesOnABendFaceAlongTheRoad) {
    // The points turn and climb 3 m, so forward and up both change along the way, and the
    // distances avoid round numbers so that the gates need not fall on a given point.
    ASSERT_EQ(load(R"({"objects": [{"name": "Road", "components": [{"type": "Road",
        "points": [[0, 0, 0], [0, 0, 60], [40, 3, 100], [100, 3, 110]],
        "checkpointPrefab": "prefabs/gate.json", "checkpoints": [30, 70.5, 101.25, 140]}]}]})"),
              "");
    const Road* road = object("Road")->getComponent<Road>();
    // The line is in the road object's own space. This object has no position, so its frames can
    // be compared with world positions directly; a raised road would need its offset added.
    const CentreLine line = road->line();
    for (int i = 0; i < 4; ++i) {
        // Gates are numbered from 0 unless the scene says otherwise, so i picks both the distance
        // in the list and the gate's name.
        const RoadFrame frame = line.frameAt(road->checkpoints[static_cast<std::size_t>(i)]);
        const GameObject* gate = object("Road/Route/cp" + std::to_string(i));
        ASSERT_NE(gate, nullptr);
        expectNear(gate->transform().position(), frame.position, 1e-4f, gate->name());
        expectNear(gate->transform().forward(), frame.forward, 1e-4f, gate->name());
        // Position and forward alone would let a gate roll about its own direction; checking up
        // rules that out.
        expectNear(gate->transform().up(), frame.up, 1e-4f, gate->name());
    }
}

TEST_F(RoadTest, GatesTakeTheNamesAndSwitchesTheLevelAsks) {
    // Overrides the three defaults seen in the straight road: the name "cp", numbering from 0, and
    // only the first gate switched on.
    ASSERT_EQ(load(R"({"objects": [{"name": "Road", "components": [{"type": "Road",
        "points": [[0, 0, 0], [0, 0, 200]], "checkpointPrefab": "prefabs/gate.json",
        "checkpoints": [30, 95, 140], "checkpointName": "CheckPoint", "checkpointFirstNumber": 1,
        "checkpointsAllActive": true}]}]})"),
              "");
    // With the first number set to 1, the gates at 30, 95 and 140 m become 1, 2 and 3.
    EXPECT_EQ(childNames(*object("Road/Route")),
              (std::vector<std::string>{"CheckPoint1", "CheckPoint2", "CheckPoint3"}));
    for (const GameObject* gate : object("Road/Route")->children()) {
        EXPECT_TRUE(gate->activeSelf()) << gate->name();
    }
}

// The renderer and the collider of each piece hold the same triangles.
TEST_F(RoadTest, WhatIsDrawnIsWhatIsDrivenOn) {
    ASSERT_EQ(load(kStraightRoad), "");
    // The surface, a left piece before the gap and a right piece after it, so both sides and both
    // parts of a split barrier are sampled.
    for (const char* path : {"Road/Surface", "Road/BoundsLeft0", "Road/BoundsRight1"}) {
        const GameObject* piece = object(path);
        ASSERT_NE(piece, nullptr) << path;
        const MeshRenderer* renderer = piece->getComponent<MeshRenderer>();
        const MeshCollider* collider = piece->getComponent<MeshCollider>();
        ASSERT_NE(renderer, nullptr) << path;
        ASSERT_NE(collider, nullptr) << path;
        // The mesh built in code and held by the renderer, as opposed to the name in its mesh
        // field, which is compared with it below.
        const MeshRef& mesh = renderer->madeMesh();
        ASSERT_NE(mesh, nullptr) << path;
        EXPECT_EQ(renderer->mesh, mesh->name);
        // The sizes are asserted before the loops, because the loops run over the mesh's counts
        // and index the collider's arrays with them.
        ASSERT_EQ(collider->vertices().size(), mesh->vertices.size()) << path;
        ASSERT_EQ(collider->triangles().size(), mesh->indices.size()) << path;
        for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
            // Exact equality, with no tolerance: both sides must hold the same numbers, not two
            // separate calculations that come out close.
            ASSERT_EQ(collider->vertices()[i], mesh->vertices[i].position) << path << " " << i;
        }
        for (std::size_t i = 0; i < mesh->indices.size(); ++i) {
            // Comparing index by index also fixes the order of the corners, so a triangle facing
            // the other way would fail.
            ASSERT_EQ(static_cast<std::uint32_t>(collider->triangles()[i]), mesh->indices[i])
                << path << " " << i;
        }
    }
}

TEST_F(RoadTest, RaysLandOnTheSurfaceTheKerbAndTheBarriers) {
    ASSERT_EQ(load(kStraightRoad), "");
    // One step runs first, so that the rays query a physics world that has ticked with this scene
    // live.
    steps(1);
    struct Drop {
        // x runs across the road, negative to the left, and z along it, both in world metres.
        float x, z;
        const char* hits;  // null: nothing below
        // World height of the hit: 2 + 0.08 = 2.08 on a kerb and 2 + 1 = 3 on top of a barrier.
        // Not looked at when nothing should be hit.
        float height;
    };
    // The road's object stands 2 m up; kerbs rise 8 cm, barriers 1 m, with a gap at 80-120 m.
    const std::vector<Drop> drops = {
        {0, 30, "Surface", 2},         {4, 60, "Surface", 2},
        {-5.5f, 30, "Surface", 2.08f}, {5.5f, 170, "Surface", 2.08f},
        {-6.5f, 30, "BoundsLeft0", 3}, {6.5f, 150, "BoundsRight1", 3},
        {-6.5f, 100, nullptr, 0},      {0, 210, nullptr, 0},
    };
    for (const Drop& d : drops) {
        // Straight down from y = 20 to y = -20, which spans all the expected heights. At x = -6.5,
        // z = 30 the ray meets the left barrier, while at z = 100 it falls through the gap; z =
        // 210 is past the road's 200 m.
        const auto hit = physics.raycast({d.x, 20, d.z}, {0, -1, 0}, 40);
        const std::string where = std::to_string(d.x) + ", " + std::to_string(d.z);
        if (d.hits == nullptr) {
            EXPECT_FALSE(hit.has_value()) << where;
            // With no hit there is nothing to read a name or a height from.
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << where;
        EXPECT_EQ(hit->gameObject().name(), d.hits) << where;
        // The 1 mm tolerance is far below the 8 cm kerb, so a ray landing on the flat road beside
        // it cannot pass for a kerb hit.
        EXPECT_NEAR(hit->point.y, d.height, 1e-3f) << where;
    }
}

TEST_F(RoadTest, AnUnrotatedCopyOfTheRoadKeepsItsMeshes) {
    ASSERT_EQ(load(kStraightRoad), "");
    GameObject& copy = scene().instantiate(*object("Road"));
    const MeshRenderer* original = object("Road/Surface")->getComponent<MeshRenderer>();
    // Looked up through the copy, because the path "Road/Surface" is used for the original.
    const MeshRenderer* copied = copy.findChild("Surface")->getComponent<MeshRenderer>();
    // Compares the references themselves, not the contents, so an equal mesh built a second time
    // would fail.
    EXPECT_EQ(copied->madeMesh(), original->madeMesh()) << "shared, not rebuilt";
    // One gate for each of the checkpoints at 50, 100 and 150 m: copying has neither dropped nor
    // doubled any.
    EXPECT_EQ(copy.findChild("Route")->childCount(), 3);
}

struct BadRoad {
    // Also becomes the end of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    std::string component;  // the Road component's fields and its object's keys
    // Every fragment must appear in the error. A case lists two where the text between them is not
    // pinned down, such as the place of a tight bend.
    std::vector<std::string> says;
};

// GoogleTest finds this by argument lookup, so it has to stay in BadRoad's namespace. Without it a
// failure would show the parameter as raw bytes.
void PrintTo(const BadRoad& b, std::ostream* os) {
    *os << b.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one WorldTest already has.
class BadRoads : public WorldTest, public testing::WithParamInterface<BadRoad> {};

TEST_P(BadRoads, NameTheFileObjectComponentAndField) {
    const BadRoad& bad = GetParam();
    // The road sits inside a parent so that the message has to give the full path, "Track/Road".
    // The case's text follows the name and its comma, so it starts with a key.
    const std::string error =
        errorOf(R"({"objects": [{"name": "Track", "children": [{"name": "Road", )" + bad.component +
                "}]}]}");
    // An empty error means the bad road loaded; stopping here says so plainly, before the searches
    // below fail for lack of text.
    ASSERT_FALSE(error.empty());
    EXPECT_NE(error.find("scenes/world.json: object \"Track/Road\": component \"Road\""),
              std::string::npos)
        << error;
    for (const std::string& part : bad.says) {
        EXPECT_NE(error.find(part), std::string::npos) << error << "\nlacks: " << part;
    }
}

// "[[0, 0.5], [1, 1.5], ...]": `count` short stretches.
std::string manyGaps(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        // i = 0 gives "[0, 0.5]" and i = 1 gives ", [1, 1.5]". The gaps are in order and never
        // overlap, so 300 of them are wrong in number; they also run past a 200 m road, but the
        // message expected is the one about the count.
        list += (i > 0 ? ", [" : "[") + std::to_string(i) + ", " + std::to_string(i) + ".5]";
    }
    return "[" + list + "]";
}

// Joins string literals at compile time, so the argument must be made of literals too. TooManyGaps
// builds its list at run time and therefore spells the wrapper out by hand.
#define CR_ROAD(fields) R"("components": [{"type": "Road", )" fields "}]"
// A valid straight road of 200 m, letting a case break just the field it adds. It ends without a
// comma, so added fields begin with one.
#define CR_LINE R"("points": [[0, 0, 0], [0, 0, 200]])"

// Some cases rest on arithmetic. TooManySegments asks for 20000 / 0.5 = 40000 segments, twice the
// limit; the other 20000 in its message is the length in metres. TooSteep climbs 50 m over 40 m,
// about 51 degrees. TooTightABend turns back between legs 8 m apart, a radius of roughly 4 m, when
// the barriers of a road of default width stand about 6.5 m from its centre. TurnedObject puts its
// rotation on the object, ahead of the components.
INSTANTIATE_TEST_SUITE_P(
    Content, BadRoads,
    testing::Values(
        BadRoad{"OnePoint",
                CR_ROAD(R"("points": [[0, 0, 0]])"),
                {"field \"points\": a road needs two or more points, not 1"}},
        BadRoad{"PointsTooClose",
                CR_ROAD(R"("points": [[0, 0, 0], [0, 0, 0.2], [0, 0, 50]])"),
                {"field \"points\": item 1: closer than 0.5 m to the point before it"}},
        BadRoad{"SteepBank",
                CR_ROAD(R"("points": [[0, 0, 0], {"position": [0, 0, 50], "bank": 60}])"),
                {"field \"points\": item 1: bank 60", "at most 45 either way"}},
        BadRoad{"NegativePointWidth",
                CR_ROAD(R"("points": [{"position": [0, 0, 0], "width": -3}, [0, 0, 50]])"),
                {"field \"points\": item 0: width -3.0 m"}},
        BadRoad{
            "MisspeltPointKey",
            CR_ROAD(R"("points": [[0, 0, 0], {"position": [0, 0, 50], "wdth": 3}])"),
            {"field \"points\"", "item 1: unknown key \"wdth\" (known: position, width, bank)"}},
        BadRoad{"FarAway",
                CR_ROAD(R"("points": [[0, 0, 0], [0, 0, 200000]])"),
                {"field \"points\": item 1: more than 100 km from the road's object"}},
        BadRoad{"TooWide",
                CR_ROAD(CR_LINE R"(, "width": 150)"),
                {"field \"width\": at most 100 m, not 150.0 m"}},
        BadRoad{"TooManySegments",
                CR_ROAD(R"("points": [[0, 0, 0], [0, 0, 20000]], "segmentLength": 0.5)"),
                {"field \"segmentLength\": a road of 20000.0 m in segments of 0.5 m takes more "
                 "than 20000 of them"}},
        BadRoad{"TooManyGaps",
                R"("components": [{"type": "Road", )" CR_LINE R"(, "barrierGaps": )" +
                    manyGaps(300) + "}]",
                {"field \"barrierGaps\": at most 256 gaps, not 300"}},
        BadRoad{
            "NoWidth", CR_ROAD(CR_LINE R"(, "width": 0)"), {"field \"width\": must be above 0"}},
        BadRoad{"NoSegments",
                CR_ROAD(CR_LINE R"(, "segmentLength": 0)"),
                {"field \"segmentLength\": must lie between 0.25 and 50 m"}},
        BadRoad{"LinesDoNotFit",
                CR_ROAD(CR_LINE R"(, "width": 1)"),
                {"field \"lineInset\": edge lines 0.3 m in do not fit a road 1.0 m wide"}},
        BadRoad{"TooTightABend",
                CR_ROAD(R"("points": [[0, 0, 0], [0, 0, 20], [4, 0, 24], [8, 0, 20], [8, 0, 0]])"),
                {"field \"points\": the bend near", "is too tight for a road this wide"}},
        BadRoad{"TooSteep",
                CR_ROAD(R"("points": [[0, 0, 0], [0, 50, 40]])"),
                {"field \"points\": the road climbs more steeply than 35 degrees"}},
        BadRoad{"CheckpointPastTheEnd",
                CR_ROAD(CR_LINE R"(, "checkpointPrefab": "prefabs/gate.json",
                    "checkpoints": [50, 250])"),
                {"field \"checkpoints\": item 1: 250.0 m is off the road, which runs from 0 to "
                 "200.0 m"}},
        BadRoad{"CheckpointsBackwards",
                CR_ROAD(CR_LINE R"(, "checkpointPrefab": "prefabs/gate.json",
                    "checkpoints": [100, 50])"),
                {"field \"checkpoints\": item 1: 50.0 m does not come after the one before it"}},
        BadRoad{"CheckpointsWithoutPrefab",
                CR_ROAD(CR_LINE R"(, "checkpoints": [100])"),
                {"field \"checkpointPrefab\": a prefab file is needed for the checkpoints"}},
        BadRoad{"MissingPrefab",
                CR_ROAD(CR_LINE R"(, "checkpointPrefab": "prefabs/nope.json",
                    "checkpoints": [100])"),
                {"field \"checkpointPrefab\": \"prefabs/nope.json\""}},
        BadRoad{"PrefabOutsideTheContent",
                CR_ROAD(CR_LINE R"(, "coinPrefab": "../RoadTest.cpp", "coins": [10])"),
                {"field \"coinPrefab\": \"../RoadTest.cpp\""}},
        BadRoad{"CoinOffTheRoad",
                CR_ROAD(CR_LINE R"(, "coinPrefab": "prefabs/coin.json", "coins": [[-1, 0]])"),
                {"field \"coins\": item 0: -1.0 m is off the road"}},
        BadRoad{"MalformedCoin",
                CR_ROAD(CR_LINE R"(, "coinPrefab": "prefabs/coin.json", "coins": [[1, 2, 3]])"),
                {"field \"coins\"",
                 "item 0: expected a distance along the road, or [distance, "
                 "across]"}},
        BadRoad{"StartOffTheRoad",
                CR_ROAD(CR_LINE R"(, "start": 300)"),
                {"field \"start\": 300.0 m is off the road"}},
        BadRoad{"FinishBeforeTheStart",
                CR_ROAD(CR_LINE R"(, "start": 20, "finish": 10,
                    "finishPrefab": "prefabs/finish.json")"),
                {"field \"finish\": 10.0 m must lie past the start (20.0 m)"}},
        BadRoad{"FinishPrefabWithoutAFinish",
                CR_ROAD(CR_LINE R"(, "finishPrefab": "prefabs/finish.json")"),
                {"field \"finish\": the finish line \"prefabs/finish.json\" needs a distance"}},
        BadRoad{"FinishWithoutPrefab",
                CR_ROAD(CR_LINE R"(, "finish": 150)"),
                {"field \"finishPrefab\": a prefab file is needed for the finish line"}},
        BadRoad{"GapTheWrongWayRound",
                CR_ROAD(CR_LINE R"(, "barrierGaps": [[60, 40]])"),
                {"field \"barrierGaps\": item 0: from 60.0 m is not before to 40.0 m"}},
        BadRoad{"GapOnAnUnknownSide",
                CR_ROAD(CR_LINE R"(, "barrierGaps": [{"from": 1, "to": 9, "side": "up"}])"),
                {"field \"barrierGaps\"",
                 "key \"side\": expected \"left\", \"right\" or "
                 "\"both\", not \"up\""}},
        BadRoad{"TurnedObject",
                R"("rotation": [0, 90, 0], )" CR_ROAD(CR_LINE),
                {"its object is turned or scaled"}}),
    [](const testing::TestParamInfo<BadRoad>& info) { return info.param.name; });

#undef CR_LINE
#undef CR_ROAD

}  // namespace
}  // namespace cr::worldtest
