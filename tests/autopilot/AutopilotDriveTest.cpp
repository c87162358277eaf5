// The autopilot driving levels it has never seen: the shipped test levels with their routes
// bent into bends, corners and a hairpin, on both controllers and both layouts of the car
// controller. It must get round from what the scene shows, through every checkpoint, without
// losing a chance; and when a level cannot be finished, it must say so and stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "game/GameComponents.h"
#include "platform/app/GameServices.h"
#include "platform/core/Scene.h"
#include "state/GlobalVariable.h"
#include "support/HeadlessServices.h"
#include "vehicle/Car.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Spot {
    float x = 0;
    float z = 0;
};

// How a shipped level is taken apart and laid out again along another route.
struct LevelShape {
    const char* file;                 // under content/scenes
    std::set<std::string> obstacles;  // root objects left out
    std::string checkpointName;       // "cp" numbered from 0, or "CheckPoint" from 1
    int firstNumber;
    bool onlyFirstActive;               // a chain shows its first checkpoint alone
    std::vector<std::string> finishes;  // root objects moved to the finish
    float startHeading;                 // +1: the vehicle starts facing +z; -1: -z
    std::vector<std::string> vehicles;  // references to the level's vehicles
};

const LevelShape kVehicleLevel{
    "test_level.json",
    {"Ramps", "FailTrigger", "Water", "WorldEdge", "Container", "Scenery", "Coins"},
    "cp",
    0,
    true,
    {"FinishLine"},
    -1,
    {"#Car0", "#Car1", "#Car2"}};
const LevelShape kCarLevel{
    "car_level.json",
    {"JumpRamp", "Walls", "Container", "Gate", "Barrier_root", "Traffic", "Crates", "Road"},
    "CheckPoint",
    1,
    false,
    {"FinishLine", "LevelFinish"},
    1,
    {"#Car"}};

// Routes drawn for a vehicle that starts at the origin and drives away along z; `heading`
// flips them for a level whose vehicle faces the other way.
struct Layout {
    const char* name;
    std::vector<Spot> route;
    Spot finish;
};
const Layout kBendsAndAHairpin{
    "bends and a hairpin", {{0, 30}, {25, 60}, {60, 70}, {85, 45}, {70, 10}, {40, 5}}, {15, 20}};
const Layout kRightAngles{
    "right angles", {{0, 40}, {40, 40}, {40, 80}, {-20, 80}, {-20, 120}}, {30, 125}};

Json at(Spot s, float y, float heading) {
    return Json::array({s.x, y, s.z * heading});
}
Json turnedFrom(Spot from, Spot to, float heading) {
    const Vec3 way{to.x - from.x, 0, (to.z - from.z) * heading};
    return Json::array({0, Quat::lookRotation(way.normalized()).eulerAngles().y, 0});
}
Json& root(Json& scene, const std::string& name) {
    for (Json& object : scene["objects"]) {
        if (object.value("name", "") == name) {
            return object;
        }
    }
    ADD_FAILURE() << "no root object " << name;
    static Json none;
    return none;
}

// The shipped level laid out along `layout`, written into `folder`; returns its path. Recovery
// point i sits on the route's point i (the start, then each checkpoint) unless `recoveryAt`
// moves it.
fs::path bentLevel(const LevelShape& shape, const Layout& layout, const fs::path& folder,
                   const std::vector<Json>& extraObjects = {},
                   const std::map<std::size_t, Spot>& recoveryAt = {}) {
    std::ifstream in(fs::path(CR_CONTENT_DIR) / "scenes" / shape.file);
    Json scene = Json::parse(in);
    Json kept = Json::array();
    for (Json& object : scene["objects"]) {
        if (shape.obstacles.count(object.value("name", "")) == 0) {
            kept.push_back(object);
        }
    }
    for (const Json& object : extraObjects) {
        kept.push_back(object);
    }
    scene["objects"] = kept;
    const float h = shape.startHeading;
    std::vector<Spot> way{{0, 0}};
    way.insert(way.end(), layout.route.begin(), layout.route.end());
    way.push_back(layout.finish);

    Json& route = root(scene, "Route");
    const Json prototype = route["children"][0];
    const float gateHeight =
        prototype.contains("position") ? prototype["position"][1].get<float>() : 0.0f;
    route["children"] = Json::array();
    Json recovery = Json::array();
    Json recoveryRefs = Json::array();
    const float recoveryHeight = root(scene, "RecoveryPoints")["children"][0]["position"][1];
    for (std::size_t i = 0; i < layout.route.size(); ++i) {
        Json gate = prototype;
        gate["name"] = shape.checkpointName + std::to_string(shape.firstNumber + i);
        gate["position"] = at(way[i + 1], gateHeight, h);
        gate["rotation"] = turnedFrom(way[i], way[i + 1], h);
        gate["active"] = !shape.onlyFirstActive || i == 0;
        route["children"].push_back(gate);
        const std::string name = "rp" + std::to_string(i);
        const auto moved = recoveryAt.find(i);
        recovery.push_back({{"name", name},
                            {"position", at(moved != recoveryAt.end() ? moved->second : way[i],
                                            recoveryHeight, h)},
                            {"rotation", turnedFrom(way[i], way[i + 1], h)}});
        recoveryRefs.push_back("#RecoveryPoints/" + name);
    }
    root(scene, "RecoveryPoints")["children"] = recovery;
    root(scene, "GameController")["components"][0]["checkPoints"] = recoveryRefs;
    for (const std::string& name : shape.finishes) {
        Json& finish = root(scene, name);
        finish["position"] = at(layout.finish, finish["position"][1].get<float>(), h);
        finish["rotation"] = turnedFrom(way[way.size() - 2], way.back(), h);
    }
    const fs::path file = folder / (std::string(shape.file) + "." + layout.name + ".json");
    std::ofstream(file) << scene.dump();
    return file;
}

// The shipped level on the world demo's road instead of its own ground and route: the road's
// checkpoints, recovery points, start and finish, its barriers (with a gap), its coins, its
// terrain and its props.
fs::path roadLevel(const LevelShape& shape, const fs::path& folder) {
    Json scene = Json::parse(std::ifstream(fs::path(CR_CONTENT_DIR) / "scenes" / shape.file));
    const Json demo =
        Json::parse(std::ifstream(fs::path(CR_CONTENT_DIR) / "scenes" / "world_demo.json"));
    std::set<std::string> replaced = shape.obstacles;
    replaced.insert(shape.finishes.begin(), shape.finishes.end());
    replaced.insert({"Terrain", "Ground", "Road", "Route", "RecoveryPoints", "StartPoint",
                     "StartingLocation", "Walls", "Scenery", "Coins"});
    Json kept = Json::array();
    for (const Json& object : demo["objects"]) {
        const std::string name = object.value("name", "");
        if (name == "Road" || name == "Ground" || name == "Props") {
            kept.push_back(object);
        }
    }
    int checkpoints = 0;
    for (Json& road : kept[0]["components"]) {
        road["vehicles"] = shape.vehicles;
        checkpoints = static_cast<int>(road["checkpoints"].size());
    }
    for (const Json& object : scene["objects"]) {
        if (replaced.count(object.value("name", "")) == 0) {
            kept.push_back(object);
        }
    }
    scene["objects"] = kept;
    Json recovery = Json::array();
    for (int i = 0; i <= checkpoints; ++i) {
        recovery.push_back("#Road/Recovery/rp" + std::to_string(i));
    }
    root(scene, "GameController")["components"][0]["checkPoints"] = recovery;
    Json& effects = root(scene, "Effects");
    bool blast = false;
    for (const Json& effect : effects["children"]) {
        blast = blast || effect.value("name", "") == "CoinBlast";
    }
    if (!blast) {  // the coins' burst
        effects["children"].push_back({{"name", "CoinBlast"},
                                       {"active", false},
                                       {"components", {{{"type", "ParticleSystem"}}}}});
    }
    // The level frame names the level's own route and finish; here the road made them.
    for (Json& object : scene["objects"]) {
        if (object.value("prefab", "") == "prefabs/level_frame.json") {
            Json& details = object["overrides"]["Level"]["LevelDetails"];
            details["route"] = "#Road/Route";
            details["finish"] = "#Road/FinishLine";
        }
    }
    const fs::path file = folder / (std::string(shape.file) + ".road.json");
    std::ofstream(file) << scene.dump();
    return file;
}

// A whole game headless on a build list of the shipped splash and menu and the bent levels,
// with the autopilot as its only input.
class AutopilotKit {
public:
    static constexpr int kLevel = 2;

    explicit AutopilotKit(const fs::path& level)
        : folder_(testing::freshFolder("autopilot")),
          log(false),
          services_(log, settingsFor(folder_, level, queued_)) {}
    ~AutopilotKit() {
        services_.engine.shutdown();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Plays `plan` from the first frame of `start` (the level by default) until the autopilot
    // is done or `seconds` pass.
    void play(LevelPlan plan, double seconds, const std::string& start = std::to_string(kLevel)) {
        autopilot_ = std::make_unique<Autopilot>(
            Autopilot::Services{services_.engine, services_.ui, services_.scenes, services_.store},
            std::move(plan), [this](std::string_view line) { lines.push_back(Json::parse(line)); });
        services_.inputFeed.setSource(autopilot_.get());
        ASSERT_EQ(services_.scenes.loadNow(start), "");
        for (long frame = 0; frame < static_cast<long>(seconds * 60) && !autopilot_->end();
             ++frame) {
            services_.engine.tick(1.0f / 60.0f);
        }
    }
    std::optional<AutoplayEnd> end() const { return autopilot_->end(); }
    DriveTally tally() const { return autopilot_->tally(); }
    SettingsStore& store() { return services_.store; }
    Scene& scene() { return services_.engine.scene(); }

    std::vector<Json> lines;

private:
    static GameServicesSettings settingsFor(const fs::path& folder, const fs::path& level,
                                            QueuedInput& input) {
        const std::string content = std::string(CR_CONTENT_DIR) + "/scenes/";
        const std::string text = R"({"scenes": [
            {"name": "Splash", "file": ")" +
                                 content + R"(splash.json"},
            {"name": "MainMenu", "file": ")" +
                                 content + R"(menu.json", "aliases": ["Mainmenu"]},
            {"name": "Bent", "file": ")" +
                                 level.string() + R"(", "level": true}]})";
        std::string error;
        GameServicesSettings settings = testing::headlessServices(folder, input);
        settings.buildList = BuildList::parse(text, "autopilot build list", error);
        EXPECT_EQ(error, "");
        settings.registerComponents = registerGameComponents;
        return settings;
    }

    fs::path folder_;
    QueuedInput queued_;  // the autopilot takes its place before the first frame

public:
    Log log;

private:
    GameServices services_;
    std::unique_ptr<Autopilot> autopilot_;
};

struct DriveCase {
    const LevelShape& shape;
    const Layout& layout;
    Controls controls;
};

void PrintTo(const DriveCase& c, std::ostream* out) {
    *out << c.shape.file << ", " << c.layout.name << ", " << controllerName(c.controls) << " "
         << layoutName(c.controls);
}

class AutopilotDrive : public ::testing::TestWithParam<DriveCase> {
protected:
    void SetUp() override { folder_ = testing::freshFolder("bent-levels"); }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

TEST_P(AutopilotDrive, GetsRoundThroughEveryCheckpointWithoutLosingAChance) {
    const DriveCase& c = GetParam();
    AutopilotKit kit(bentLevel(c.shape, c.layout, folder_));
    LevelPlan plan({AutopilotKit::kLevel});
    // The other layout counts as played, so this one is the one asked for.
    if (c.controls == Controls::CarButtons) {
        plan.finished(AutopilotKit::kLevel, Controls::CarStick);
    } else if (c.controls == Controls::CarStick) {
        plan.finished(AutopilotKit::kLevel, Controls::CarButtons);
    }
    kit.store().setInt("selectionMode", c.controls == Controls::CarStick ? 1 : 2);
    kit.play(std::move(plan), 120);

    ASSERT_TRUE(kit.end());
    EXPECT_EQ(kit.end()->exitCode, 0) << kit.end()->message;
    ASSERT_EQ(kit.lines.size(), 1u);
    const Json& line = kit.lines[0];
    SCOPED_TRACE(line.dump());
    EXPECT_EQ(line["finished"], true);
    EXPECT_EQ(line["controller"], controllerName(c.controls));
    EXPECT_EQ(line["controls"], layoutName(c.controls));
    EXPECT_EQ(line["chancesLeft"], 5);
    const int gates = static_cast<int>(c.layout.route.size());
    if (c.controls == Controls::VehicleButtons) {
        EXPECT_EQ(GlobalVariable::cpNo, gates - 1) << "the chain passed to its last checkpoint";
        EXPECT_TRUE(GlobalVariable::levelComp);
    } else {
        EXPECT_EQ(Car::checkPointCount, gates) << "each checkpoint counted";
    }
    EXPECT_EQ(kit.tally(), DriveTally{}) << "no trouble on a clear road";
}

std::string caseName(const ::testing::TestParamInfo<DriveCase>& info) {
    std::string name = std::string(info.param.layout.name) + "_" +
                       controllerName(info.param.controls) + "_" + layoutName(info.param.controls);
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    BentLevels, AutopilotDrive,
    ::testing::Values(DriveCase{kVehicleLevel, kBendsAndAHairpin, Controls::VehicleButtons},
                      DriveCase{kVehicleLevel, kRightAngles, Controls::VehicleButtons},
                      DriveCase{kCarLevel, kBendsAndAHairpin, Controls::CarButtons},
                      DriveCase{kCarLevel, kBendsAndAHairpin, Controls::CarStick},
                      DriveCase{kCarLevel, kRightAngles, Controls::CarButtons},
                      DriveCase{kCarLevel, kRightAngles, Controls::CarStick}),
    caseName);

// The world demo's road: 730 m of bends and a climb between barriers with a gap in one, five
// checkpoints 130 m apart, props beside it and a ramp on it. It keeps to the road and gets
// round on every controller and layout at its first attempt, through every checkpoint. (A
// brush with a barrier on the way may cost a chance: that is the game's, not a failure.)
TEST_F(AutopilotDrive, FollowsARoadOfBendsBetweenBarriersToItsFinish) {
    for (Controls controls : {Controls::VehicleButtons, Controls::CarButtons, Controls::CarStick}) {
        SCOPED_TRACE(controllerName(controls) + " " + layoutName(controls));
        AutopilotKit kit(
            roadLevel(controls == Controls::VehicleButtons ? kVehicleLevel : kCarLevel, folder_));
        LevelPlan plan({AutopilotKit::kLevel});
        if (controls != Controls::VehicleButtons) {
            plan.finished(AutopilotKit::kLevel, controls == Controls::CarStick
                                                    ? Controls::CarButtons
                                                    : Controls::CarStick);
        }
        kit.store().setInt("selectionMode", controls == Controls::CarStick ? 1 : 2);
        kit.play(std::move(plan), 180);
        ASSERT_EQ(kit.lines.size(), 1u) << Json(kit.lines).dump();
        EXPECT_EQ(kit.lines[0]["finished"], true) << kit.lines[0].dump();
        EXPECT_EQ(kit.lines[0]["controls"], layoutName(controls));
        EXPECT_EQ(GlobalVariable::cpNo, 4) << "the chain passed to its last checkpoint";
        EXPECT_EQ(kit.tally().recovered, 0) << "it never had to ask for a replay";
    }
}

class AutopilotGetsPast : public AutopilotDrive {};

Json block(const std::string& name, Vec3 at, Vec3 size) {
    return {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}};
}

// A block on the first straight, on the line the vehicle takes: it sees it in time and drives
// round, on either controller, without being held up or losing a chance.
TEST_F(AutopilotGetsPast, ABlockOnTheRoadByDrivingRound) {
    const struct {
        const LevelShape& shape;
        Controls controls;
        float heading;
    } cases[] = {{kVehicleLevel, Controls::VehicleButtons, -1},
                 {kCarLevel, Controls::CarButtons, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(controllerName(c.controls));
        AutopilotKit kit(bentLevel(c.shape, kRightAngles, folder_,
                                   {block("Block", {0.5f, 1, 20 * c.heading}, {3, 2, 1})}));
        LevelPlan plan({AutopilotKit::kLevel});
        plan.finished(AutopilotKit::kLevel, Controls::CarStick);
        kit.play(std::move(plan), 150);
        ASSERT_EQ(kit.lines.size(), 1u);
        EXPECT_EQ(kit.lines[0]["finished"], true) << kit.lines[0].dump();
        EXPECT_EQ(kit.lines[0]["chancesLeft"], 5) << kit.lines[0].dump();
        EXPECT_EQ(kit.tally(), DriveTally{});
    }
}

// A corridor of barriers that turns a corner well before the next checkpoint: the straight
// line between the checkpoints runs into the inner barrier, which costs a chance on contact.
// It follows the corridor round instead, on either controller.
TEST_F(AutopilotGetsPast, ACornerBetweenBarriersThatTheCheckpointsCut) {
    const Layout corner{"a corner", {{0, 30}, {60, 80}}, {80, 80}};
    const struct {
        const LevelShape& shape;
        Controls controls;
        float heading;
    } cases[] = {{kVehicleLevel, Controls::VehicleButtons, -1},
                 {kCarLevel, Controls::CarButtons, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(controllerName(c.controls));
        const float h = c.heading;
        const std::vector<Json> barriers{
            block("BoundsOuterLeft", {-7.5f, 1, 41 * h}, {1, 2, 93}),
            block("BoundsInnerRight", {7.5f, 1, 34 * h}, {1, 2, 79}),
            block("BoundsOuterTop", {41.5f, 1, 87.5f * h}, {99, 2, 1}),
            block("BoundsInnerBottom", {49, 1, 72.5f * h}, {84, 2, 1}),
            block("BoundsEnd", {91.5f, 1, 80 * h}, {1, 2, 16}),
        };
        AutopilotKit kit(bentLevel(c.shape, corner, folder_, barriers));
        LevelPlan plan({AutopilotKit::kLevel});
        plan.finished(AutopilotKit::kLevel, Controls::CarStick);
        kit.play(std::move(plan), 150);
        ASSERT_EQ(kit.lines.size(), 1u) << Json(kit.lines).dump();
        EXPECT_EQ(kit.lines[0]["finished"], true) << kit.lines[0].dump();
        EXPECT_EQ(kit.lines[0]["chancesLeft"], 5) << kit.lines[0].dump();
    }
}

// A road of two slabs that turns a corner between checkpoints far apart, with the world's edge
// unseen (a trigger) on the open ground inside the corner, from 2.5 m off the road: the
// straight line between the checkpoints runs over it. It keeps to the road round the corner
// instead, on either controller.
TEST_F(AutopilotGetsPast, ACornerOfRoadWithOpenGroundInsideIt) {
    const Layout corner{"a road corner", {{0, 30}, {80, 90}}, {90, 90}};
    const struct {
        const LevelShape& shape;
        Controls controls;
        float heading;
    } cases[] = {{kVehicleLevel, Controls::VehicleButtons, -1},
                 {kCarLevel, Controls::CarButtons, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(controllerName(c.controls));
        const float h = c.heading;
        Json edge = block("Edge", {51.25f, 1, 41.25f * h}, {87.5f, 2, 82.5f});
        edge["tag"] = "WorldBounds";
        edge["components"][0]["isTrigger"] = true;
        const std::vector<Json> ground{block("RoadNorth", {0, 0.1f, 45 * h}, {10, 0.2f, 100}),
                                       block("RoadEast", {45, 0.1f, 90 * h}, {100, 0.2f, 10}),
                                       edge};
        AutopilotKit kit(bentLevel(c.shape, corner, folder_, ground));
        LevelPlan plan({AutopilotKit::kLevel});
        plan.finished(AutopilotKit::kLevel, Controls::CarStick);
        kit.play(std::move(plan), 150);
        ASSERT_EQ(kit.lines.size(), 1u) << Json(kit.lines).dump();
        EXPECT_EQ(kit.lines[0]["finished"], true) << kit.lines[0].dump();
        EXPECT_EQ(kit.lines[0]["chancesLeft"], 5) << kit.lines[0].dump();
    }
}

// A wall after the first checkpoint, right across the ground from one edge of the world to the
// other: no way round it, so the car gets no further, and the pause menu's Replay puts it on
// that checkpoint's recovery point (beyond the wall here) for a chance each time it is asked.
const Layout kPastAWall{"past a wall", {{0, 40}, {40, 40}, {40, 100}}, {40, 130}};
const Json kWallAcross = block("Wall", {20, 2, 0}, {1, 4, 400});

TEST_F(AutopilotGetsPast, AWallThereIsNoWayRoundWithTheGamesReplay) {
    AutopilotKit kit(bentLevel(kCarLevel, kPastAWall, folder_, {kWallAcross}, {{1, {30, 40}}}));
    LevelPlan plan({AutopilotKit::kLevel});
    plan.finished(AutopilotKit::kLevel, Controls::CarStick);
    kit.play(std::move(plan), 150);
    ASSERT_EQ(kit.lines.size(), 1u);
    EXPECT_EQ(kit.lines[0]["finished"], true) << kit.lines[0].dump();
    EXPECT_GE(kit.tally().recovered, 1);
    EXPECT_EQ(kit.lines[0]["chancesLeft"], 5 - kit.tally().recovered) << kit.lines[0].dump();
}

class AutopilotGivesUp : public AutopilotDrive {};

// The world's edge across the road after the first checkpoint, unseen (a trigger): every
// attempt ends on the fail panel, is played again from Play Again, and the fifth failure is
// the last.
TEST_F(AutopilotGivesUp, WhenALevelWillNotBeFinishedInFiveAttempts) {
    const Json edge = {
        {"name", "Edge"},
        {"tag", "WorldBounds"},
        {"position", {0, 2, -45}},
        {"components", {{{"type", "BoxCollider"}, {"size", {80, 4, 1}}, {"isTrigger", true}}}}};
    AutopilotKit kit(bentLevel(kVehicleLevel, kBendsAndAHairpin, folder_, {edge}));
    kit.play(LevelPlan({AutopilotKit::kLevel}), 400);

    ASSERT_TRUE(kit.end());
    EXPECT_EQ(kit.end()->exitCode, 3);
    EXPECT_EQ(kit.end()->message, "autoplay gave up: could not finish Bent in 5 attempts");
    ASSERT_EQ(kit.lines.size(), 5u);
    for (const Json& line : kit.lines) {
        EXPECT_EQ(line["finished"], false) << line.dump();
        EXPECT_EQ(line["scene"], "Bent");
    }
}

// Held up for good with no chance left: the Replay does nothing, and going round the pause
// menu again and again is not getting on.
TEST_F(AutopilotGivesUp, WhenHeldUpForGoodWithNoChanceLeft) {
    const fs::path level = bentLevel(kCarLevel, kPastAWall, folder_, {kWallAcross});
    Json scene = Json::parse(std::ifstream(level));
    for (Json& object : scene["objects"]) {  // the in-game UI comes with the level frame
        if (object.value("prefab", "") == "prefabs/level_frame.json") {
            object["overrides"]["IngameUi"]["Ace_IngameUiControl"]["chancesCount"] = 0;
        }
    }
    std::ofstream(level) << scene.dump();
    AutopilotKit kit(level);
    LevelPlan plan({AutopilotKit::kLevel});
    plan.finished(AutopilotKit::kLevel, Controls::CarStick);
    kit.play(std::move(plan), 400);
    ASSERT_TRUE(kit.end());
    EXPECT_EQ(kit.end()->exitCode, 3);
    EXPECT_EQ(kit.end()->message, "autoplay gave up: no progress for 120 s in Bent");
    EXPECT_GE(kit.tally().recovered, 2) << "round the pause menu more than once";
    EXPECT_TRUE(kit.lines.empty());
}

// From the menu to a level the level selection has no open button for: one that is not there,
// and one still locked. It says which at once.
TEST_F(AutopilotGivesUp, WhenTheLevelSelectionHasNoOpenButtonForTheLevel) {
    for (int level : {7, 3}) {
        AutopilotKit kit(bentLevel(kVehicleLevel, kBendsAndAHairpin, folder_));
        kit.play(LevelPlan({level}), 60, "Splash");
        ASSERT_TRUE(kit.end()) << level;
        EXPECT_EQ(kit.end()->exitCode, 3);
        EXPECT_EQ(kit.end()->message,
                  "autoplay gave up: the level selection has no open button "
                  "for level " +
                      std::to_string(level));
        EXPECT_TRUE(kit.lines.empty());
    }
}

// A level with no controls ever shown: nothing moves on, and after two minutes it stops.
TEST_F(AutopilotGivesUp, WhenNothingMovesOnForTwoMinutes) {
    AutopilotKit kit(bentLevel(
        kVehicleLevel, kBendsAndAHairpin, folder_,
        {{{"name", "Cover"},
          {"components", {{{"type", "Canvas"}}, {{"type", "Image"}, {"color", "#000000"}}}}}}));
    kit.play(LevelPlan({AutopilotKit::kLevel}), 200);
    ASSERT_TRUE(kit.end());
    EXPECT_EQ(kit.end()->exitCode, 3);
    EXPECT_EQ(kit.end()->message, "autoplay gave up: no progress for 120 s in Bent");
}

}  // namespace
}  // namespace cr
