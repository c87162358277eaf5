// The next-checkpoint guide: where a target lies for known poses, which checkpoint the level's
// details name next, and the guide on a small level following the car along its route.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/CheckpointGuide.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelDetails.h"
#include "level/LevelTestKit.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Gui.h"
#include "state/GlobalVariable.h"

namespace cr {
namespace {

// Checks the guide from its arithmetic up to what reaches the screen. The first tests call the
// static helpers directly, turning two positions and a facing into an angle and a distance, and a
// distance into text. The fixture then loads a small level from JSON, and its tests move the car
// or switch route objects and compare the answer with hand-worked numbers. LevelDetails picks the
// target, CheckpointGuide reads it against the car, and the arrow quad and the distance label show
// the result. A frame has to run after a change before the guide is checked.
TEST(GuideReading, ATargetIsReadClockwiseFromAheadAndAcrossTheGround) {
    struct Case {
        const char* name;
        Vec3 from;
        Vec3 facing;
        Vec3 to;
        float degrees;
        float metres;
    };
    // The 3-4-5 triangle: 3 m across and 4 m ahead lie 5 m away, at atan2(3, 4), about 36.87
    // degrees.
    const float slant = static_cast<float>(std::atan2(3.0, 4.0) * 180.0 / 3.14159265358979);
    // Heights drop out on both sides: {-3, 7, 4} is still 5 m away, and a facing of {0, -0.5, 0.5}
    // still counts as +z. Angles are signed, right positive and left negative, with dead astern as
    // +180. Two cases have no angle to work out and must give 0: a target directly above the
    // start, and a facing straight down, which leaves nothing on the ground plane although the
    // distance is still 10.
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 1}, {0, 0, 10}, 0, 10},
        {"to the right", {0, 0, 0}, {0, 0, 1}, {10, 0, 0}, 90, 10},
        {"to the left", {0, 0, 0}, {0, 0, 1}, {-10, 0, 0}, -90, 10},
        {"behind", {0, 0, 0}, {0, 0, 1}, {0, 0, -10}, 180, 10},
        {"ahead and right", {0, 0, 0}, {0, 0, 1}, {3, 0, 4}, slant, 5},
        {"ahead and left, higher up", {0, 0, 0}, {0, 0, 1}, {-3, 7, 4}, -slant, 5},
        {"facing +x", {0, 0, 0}, {1, 0, 0}, {0, 0, -5}, 90, 5},
        {"looking down the road", {0, 6, 0}, {0, -0.5f, 0.5f}, {0, 0, 8}, 0, 8},
        {"from elsewhere, facing -z", {10, 2, 10}, {0, 0, -1}, {10, 0, 0}, 0, 10},
        {"half left", {0, 0, 0}, {1, 0, 1}, {0, 0, 10}, -45, 10},
        {"on the spot", {2, 0, 2}, {0, 0, 1}, {2, 3, 2}, 0, 0},
        {"facing straight down", {0, 9, 0}, {0, -1, 0}, {6, 0, 8}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuideReading r = CheckpointGuide::readingFor(c.from, c.facing, c.to);
        EXPECT_NEAR(r.degrees, c.degrees, 1e-4f);
        EXPECT_NEAR(r.metres, c.metres, 1e-4f);
    }
}

TEST(GuideReading, TheDistanceIsShownInWholeMetres) {
    // Rounding is to the nearest metre with a half going up: 24.49 gives 24 and 24.5 gives 25. The
    // exact half matters, since rounding halves to even would give 24.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0 m"}, {24.49f, "24 m"}, {24.5f, "25 m"}, {1234.4f, "1234 m"}};
    for (const auto& [metres, text] : cases) {
        EXPECT_EQ(CheckpointGuide::distanceText(metres), text) << metres;
    }
}

// A level of a car, its controller holding one set of controls back, a route of two
// checkpoints (the second waiting) and a finish, and the guide on a canvas.
class GuideLevel : public ::testing::Test {
protected:
    // Clears the static state first, because it outlives each test, then loads the scene and runs
    // one frame so that the components have started before a test body begins.
    void SetUp() override {
        GlobalVariable::reset();
        Ace_IngameUiControl::ismenuactive = false;
        auto result = kit.loader.loadText(kit.engine, R"({"objects": [
            {"name": "Car", "position": [0, 0, 0]},
            {"name": "Controls", "children": [{"name": "Set", "active": false}]},
            {"name": "GameController", "components": [{"type": "GameController",
                "cars": ["#Car"], "control": ["#Controls/Set"], "camPoints": ["#Car"]}]},
            {"name": "Route", "children": [
                {"name": "cp0", "position": [0, 0, 20],
                 "components": [{"type": "BoxCollider", "isTrigger": true}]},
                {"name": "cp1", "active": false, "position": [20, 0, 20],
                 "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
            {"name": "Finish", "position": [20, 0, 40]},
            {"name": "Level", "components": [{"type": "LevelDetails", "levelName": "Yard",
                                              "route": "#Route", "finish": "#Finish"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Guide", "components": [
                    {"type": "UiRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                     "pivot": [0.5, 1], "offset": [0, -78], "size": [64, 64]},
                    {"type": "CheckpointGuide", "details": "#Level",
                     "distance": "#Canvas/Guide/Distance",
                     "arrowTexture": "textures/guide_arrow.png"}],
                 "children": [{"name": "Distance", "active": false, "components": [
                    {"type": "UiRect"}, {"type": "Text"}]}]}]}]})",
                                          "yard.json", "Yard", 2);
        ASSERT_EQ(result.error, "");
        kit.engine.setScene(std::move(result.scene));
        kit.frame();
    }
    // The menu flag is static, so a test that stops early while it is set would otherwise pass it
    // on to whatever runs next.
    void TearDown() override { Ace_IngameUiControl::ismenuactive = false; }

    GameObject& object(const std::string& path) { return *kit.find(path); }
    CheckpointGuide& guide() { return *object("Canvas/Guide").getComponent<CheckpointGuide>(); }
    const LevelDetails& details() { return *object("Level").getComponent<LevelDetails>(); }
    GameObject& distanceLabel() { return object("Canvas/Guide/Distance"); }
    std::string distanceText() { return distanceLabel().getComponent<Text>()->text; }
    const std::vector<QuadDraw>& quads() { return kit.engine.get<Gui>().quads(); }

    // Checks the whole chain for one target: the guide's own reading, the label and the drawn
    // arrow. The first assertion leaves the helper when the guide is hidden, so the target is not
    // dereferenced then. The angle must stay clear of 180, where atan2 may give either sign.
    void expectShowing(const std::string& target, float degrees, float metres,
                       const std::string& label) {
        ASSERT_TRUE(guide().shown());
        EXPECT_EQ(guide().target->name(), target);
        EXPECT_NEAR(guide().reading.degrees, degrees, 1e-3f);
        EXPECT_NEAR(guide().reading.metres, metres, 1e-3f);
        EXPECT_TRUE(distanceLabel().activeSelf());
        EXPECT_EQ(distanceText(), label);
        // The distance label is showing too, but its text does not count among the quads. The size
        // is asserted before front() is called, which needs a non-empty list.
        ASSERT_EQ(quads().size(), 1u) << "the arrow";
        // The arrow's top edge turns by the reading (clockwise on the screen, y up here).
        const QuadDraw& arrow = quads().front();
        const Vec2 edge = arrow.corners[1] - arrow.corners[0];
        // Mathematical angles grow anticlockwise with y up, so the sign flips: a reading of -45, a
        // target to the left, must show as an edge at +45 degrees.
        EXPECT_NEAR(std::atan2(edge.y, edge.x) * 180.0 / 3.14159265358979, -degrees, 1e-2);
        EXPECT_EQ(arrow.texture, "textures/guide_arrow.png");
    }
    // All three signs have to go together, so that no label or arrow stays behind. The empty list
    // works as a check because the arrow is the only quad this scene draws.
    void expectHidden(const char* why) {
        SCOPED_TRACE(why);
        EXPECT_FALSE(guide().shown());
        EXPECT_FALSE(distanceLabel().activeSelf());
        EXPECT_TRUE(quads().empty());
    }

    testing::LevelTestKit kit;
};

// No frame runs between the steps, so each answer has to reflect the scene's present state and not
// one kept from an earlier frame.
TEST_F(GuideLevel, TheDetailsListTheRouteAndNameTheCheckpointToDriveThroughNext) {
    const std::vector<Vec3> points = details().routePoints();
    ASSERT_EQ(points.size(), 3u) << "both checkpoints, waiting or not, then the finish";
    EXPECT_EQ(points[1], (Vec3{20, 0, 20}));
    EXPECT_EQ(points[2], (Vec3{20, 0, 40}));

    EXPECT_EQ(details().nextTarget(), &object("Route/cp0"));
    // A route that shows one checkpoint at a time moves on by switching them.
    object("Route/cp0").setActive(false);
    object("Route/cp1").setActive(true);
    EXPECT_EQ(details().nextTarget(), &object("Route/cp1"));
    // A route that shows them all switches off each one's trigger once it is passed.
    object("Route/cp0").setActive(true);
    // Both checkpoints are active again here, so only the disabled collider can make the route
    // pass over cp0.
    object("Route/cp0").getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(details().nextTarget(), &object("Route/cp1"));
    object("Route/cp1").getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(details().nextTarget(), &object("Finish"));
    object("Finish").setActive(false);
    EXPECT_EQ(details().nextTarget(), nullptr) << "the finish has gone";
}

// Follows the guide through a level in one run, so each step starts from the car pose and route
// state left by the step before.
TEST_F(GuideLevel, TheGuideWaitsForTheOpeningThenFollowsTheCarAlongTheRoute) {
    // A held opening is done at 20 s. 19.9 s stops just short of it, and the further 0.2 s passes
    // it, leaving room for the frame that SetUp already ran.
    kit.runSeconds(19.9);
    expectHidden("during the opening");
    kit.runSeconds(0.2);
    expectShowing("cp0", 0, 20, "20 m");

    // The car still faces +z. From (20, 0, 0) to cp0 at (0, 0, 20) is 20 to the left and 20 ahead:
    // -45 degrees and sqrt(800), about 28.28 m, shown as 28.
    object("Car").transform().setPosition({20, 0, 0});
    kit.frame();
    expectShowing("cp0", -45, std::sqrt(800.0f), "28 m");

    object("Route/cp0").setActive(false);
    object("Route/cp1").setActive(true);
    // With the car turned to +x, cp1 lies along +z, which is now directly left: -90 degrees and 20
    // m.
    object("Car").transform().setEulerAngles({0, 90, 0});  // facing +x
    kit.frame();
    expectShowing("cp1", -90, 20, "20 m");

    object("Route/cp1").setActive(false);
    kit.frame();
    expectShowing("Finish", -90, 40, "40 m");

    // Neither the car nor the route changes while the menu is up, so the same reading must return
    // once the flag is cleared.
    Ace_IngameUiControl::ismenuactive = true;
    kit.frame();
    expectHidden("under a menu");
    Ace_IngameUiControl::ismenuactive = false;
    kit.frame();
    expectShowing("Finish", -90, 40, "40 m");

    object("Finish").setActive(false);
    kit.frame();
    expectHidden("with nothing left to drive to");
}

}  // namespace
}  // namespace cr
