// The decorative movers: spinners, fish, the moving platform and the two slide-ins.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ambient/RotaionScript3.h"
#include "ambient/RotaionScript4.h"
#include "ambient/curveExample.h"
#include "ambient/curveMove.h"
#include "ambient/fishesAI.h"
#include "ambient/pathfallow.h"
#include "platform/physics/BoxCollider.h"
#include "support/ComponentKit.h"

namespace cr::testing {
namespace {

// Straight segments through (time, value) points.
Curve line(std::vector<std::pair<float, float>> points) {
    // Callers list their points by rising time. A single point is allowed and serves as a flat
    // curve, as in the curveMove test further down.
    std::vector<Keyframe> keys;
    for (auto [time, value] : points) {
        keys.push_back(Keyframe{time, value, {}, {}});
    }
    return Curve(std::move(keys), Curve::Tangents::Linear);
}

// Compares axis by axis, for positions that went through a rotation or a blend and may be off by
// rounding. A failure is reported at these lines, so the calling test has to be found from the
// test's name.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class AmbientMotionTest : public ::testing::Test, public ComponentKit {
protected:
    // Makes one object per position, named wp0, wp1 and so on, and returns handles in the same
    // order, so an index in the list is the index a mover counts with. The engine owns the
    // objects; the handles just refer to them.
    std::vector<Handle<GameObject>> waypoints(const std::vector<Vec3>& at) {
        std::vector<Handle<GameObject>> list;
        for (std::size_t i = 0; i < at.size(); ++i) {
            list.emplace_back(&make("wp" + std::to_string(i), at[i]));
        }
        return list;
    }
};

TEST_F(AmbientMotionTest, SpinnersTurnByTheirStepEveryFrameWhateverTheFrameTime) {
    GameObject& upright = make("Upright", {}, {10, 20, 0});
    upright.addComponent<RotaionScript3>().rotSpeed = 2.5f;
    GameObject& flat = make("Flat", {}, {0, 30, 5});
    flat.addComponent<RotaionScript4>();  // 0.8 by default
    frames(4);
    // Frames become four times as long halfway through. A spinner that scaled its step by time
    // would turn further in the second half and miss the sums below.
    frameSeconds = 0.5f;
    frames(4);
    const Vec3 a = upright.transform().eulerAngles();
    EXPECT_NEAR(a.x, 10, 1e-3f);
    // Eight steps of 2.5 add 20 to the starting yaw of 20, giving 40; the other spinner adds 8 *
    // 0.8 = 6.4 to its roll of 5. The remaining axes must not drift.
    EXPECT_NEAR(a.y, 20 + 8 * 2.5f, 1e-3f);
    EXPECT_NEAR(a.z, 0, 1e-3f);
    const Vec3 b = flat.transform().eulerAngles();
    EXPECT_NEAR(b.x, 0, 1e-3f);
    EXPECT_NEAR(b.y, 30, 1e-3f);
    EXPECT_NEAR(b.z, 5 + 8 * 0.8f, 1e-3f);
}

TEST_F(AmbientMotionTest, AFishInOrderVisitsEveryWaypointAndWrapsToTheFirst) {
    GameObject& fish = make("Fish");
    fishesAI& ai = fish.addComponent<fishesAI>();
    // Legs of 4, 4, 3 and 5 units: whole frames, so the fish lands on each waypoint.
    ai.waypoints = waypoints({{0, 0, 4}, {4, 0, 4}, {4, 0, 1}});
    ai.mindis = 0.1f;
    ai.speed = 8;  // one unit a frame: lands on each waypoint exactly
    std::vector<int> visited{ai.Num};
    // The four arrivals take 4, 4, 3 and 5 moving frames plus one frame each to switch, 20 in all.
    // The cap of 40 merely keeps a stuck fish from looping for ever.
    for (int i = 0; i < 40 && visited.size() < 5; ++i) {
        const int before = ai.Num;
        const Vec3 at = fish.transform().position();
        frame();
        // Arrival shows as a change of index. In that frame the fish just picks its next target,
        // so its position must equal the one taken before the frame.
        if (ai.Num != before) {
            visited.push_back(ai.Num);
            EXPECT_EQ(fish.transform().position(), at) << "no move on the frame of arrival";
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(AmbientMotionTest, AFishFacesItsWaypointAndMovesAtItsSpeedUnlessStopped) {
    GameObject& fish = make("Fish", {0, 0, 0}, {0, 180, 0});
    fishesAI& ai = fish.addComponent<fishesAI>();
    ai.waypoints = waypoints({{10, 0, 0}});
    ai.mindis = 0.5f;
    ai.speed = 4;
    // The fish looks along -z and its waypoint lies along +x, so a turn made while stopped would
    // show up as well as a move.
    ai.go = false;
    frames(3);
    EXPECT_EQ(fish.transform().position(), Vec3{});
    EXPECT_NEAR(yawGap(fish.transform().eulerAngles().y, 180), 0, 1e-3f) << "no turn either";
    ai.go = true;
    frame();
    // Speed 4 over 0.125 s is half a unit. The turn isn't spread over time: a single frame takes
    // the yaw from 180 to 90.
    expectNear(fish.transform().position(), {0.5f, 0, 0});
    // Compared as a gap on the circle, because the same heading can be read back as 90 or as -270.
    EXPECT_NEAR(yawGap(fish.transform().eulerAngles().y, 90), 0, 1e-2f);
}

TEST_F(AmbientMotionTest, ARandomFishPicksAmongAllWaypointsAndABadIndexOnlyWaits) {
    GameObject& fish = make("Fish");
    fishesAI& ai = fish.addComponent<fishesAI>();
    // All three waypoints lie where the fish already is, within mindis, so it keeps arriving and
    // drawing a new index without having to travel.
    ai.waypoints = waypoints({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    ai.mindis = 1;
    ai.rand = true;
    std::vector<bool> seen(3, false);
    for (int i = 0; i < 60; ++i) {
        frame();
        ASSERT_GE(ai.Num, 0);
        ASSERT_LT(ai.Num, 3);
        seen[static_cast<std::size_t>(ai.Num)] = true;
    }
    // With even draws, the chance that 60 frames miss a given waypoint is (2/3)^60, a few in a
    // hundred billion.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));

    // The list has three entries, so 7 is out of range. The fish must log it, stay where it is and
    // leave the index alone instead of wrapping it.
    ai.Num = 7;
    frames(2);
    EXPECT_EQ(ai.Num, 7);
    EXPECT_EQ(fish.transform().position(), Vec3{});
    EXPECT_TRUE(log.contains("fishesAI has no waypoint 7"));
}

TEST_F(AmbientMotionTest, APlatformMovesWithoutOvershootAndParksOnASingleWaypoint) {
    GameObject& platform = make("Platform");
    pathfallow& path = platform.addComponent<pathfallow>();
    path.waypoints = waypoints({{0, 0, 3}});
    path.speed = 8;  // one unit a frame
    frames(2);
    EXPECT_EQ(platform.transform().position(), (Vec3{0, 0, 2}));
    frame();
    EXPECT_EQ(platform.transform().position(), (Vec3{0, 0, 3}));
    // After the last waypoint the index wraps, and in a list of one that leads back to 0. The
    // platform keeps heading for the spot it stands on, and as a step never passes its target, it
    // doesn't jitter.
    frames(5);
    EXPECT_EQ(path.current, 0);
    EXPECT_EQ(platform.transform().position(), (Vec3{0, 0, 3}));
}

TEST_F(AmbientMotionTest, APlatformCarriesOnlyItsPlayerWhileThePlayerIsInItsTrigger) {
    GameObject& platform = make("Platform", {5, 0, 0});
    pathfallow& path = platform.addComponent<pathfallow>();
    GameObject& player = make("Player", {5, 1, 0});
    Collider& playerCollider = player.addComponent<BoxCollider>();
    GameObject& other = make("Crate", {5, 1, 0});
    Collider& otherCollider = other.addComponent<BoxCollider>();
    path.player = &player;
    path.waypoints = waypoints({{5, 0, 10}});
    path.speed = 8;

    // Anything but the object set as player is ignored, so the crate must not become a child of
    // the platform.
    path.onTriggerEnter(otherCollider);
    EXPECT_EQ(other.parent(), nullptr);
    path.onTriggerEnter(playerCollider);
    ASSERT_EQ(player.parent(), &platform);
    // Boarding makes the player a child but keeps its world position: with the platform at x = 5,
    // its local place becomes (0, 1, 0), and from then on it moves along with the parent.
    EXPECT_EQ(player.transform().position(), (Vec3{5, 1, 0})) << "keeps its place when it boards";
    frames(2);
    EXPECT_EQ(player.transform().position(), (Vec3{5, 1, 2}));
    path.onTriggerExit(otherCollider);
    EXPECT_EQ(player.parent(), &platform);
    path.onTriggerExit(playerCollider);
    EXPECT_EQ(player.parent(), nullptr);
    // The platform goes on to z = 3, while the player, no longer its child, stays at z = 2.
    frame();
    EXPECT_EQ(player.transform().position(), (Vec3{5, 1, 2})) << "left behind";
}

TEST_F(AmbientMotionTest, CurveExampleAdvancesByTheCurveAndSwitchesOffAtOne) {
    GameObject& sign = make("Sign", {10, 0, 0}, {0, 90, 0});  // own +z is world +x
    sign.setActive(false);
    curveExample& slide = sign.addComponent<curveExample>();
    // Given in the sign's own axes: with a yaw of 90, 8 back along its z is 8 back along world x,
    // so the slide runs from x = 2 to x = 10, the place where the sign was set down.
    slide.startFrom = {0, 0, -8};
    slide.speed = line({{0, 0}, {1, 1}});
    slide.transSpeed = 1;
    sign.setActive(true);
    frame();  // starts, then the first step
    EXPECT_EQ(slide.target, (Vec3{10, 0, 0}));
    // The start has been rewritten from a local offset to a world position by now, so the field no
    // longer holds the value set above.
    expectNear(slide.startFrom, {2, 0, 0});
    EXPECT_FLOAT_EQ(slide.ticks, 0.125f);
    // A blend of 0.125 over the distance of 8 is one unit: 2 + 1 = 3.
    expectNear(sign.transform().position(), {3, 0, 0});
    frames(6);
    EXPECT_FLOAT_EQ(slide.ticks, 0.875f);
    EXPECT_TRUE(slide.enabled());
    // The eighth frame completes one second, the blend reaches 1 and the component switches itself
    // off, leaving the sign exactly on its target.
    frame();
    EXPECT_FLOAT_EQ(slide.ticks, 1.0f);
    EXPECT_FALSE(slide.enabled());
    expectNear(sign.transform().position(), {10, 0, 0});
    frames(3);
    expectNear(sign.transform().position(), {10, 0, 0});
}

TEST_F(AmbientMotionTest, CurveExampleWithoutTimeReadsTheCurveAtZeroEveryFrame) {
    struct Case {
        const char* name;
        float valueAtZero;
        bool finishes;
    };
    for (const Case& c : {Case{"0.4 at zero: never done", 0.4f, false},
                          Case{"1 at zero: done at once", 1.0f, true}}) {
        SCOPED_TRACE(c.name);
        GameObject& sign = make("Sign", {0, 0, 0});
        sign.setActive(false);
        curveExample& slide = sign.addComponent<curveExample>();
        slide.startFrom = {0, 10, 0};
        slide.speed = line({{0, c.valueAtZero}, {1, 2}});
        // No time passes for the curve, so it is read at 0 in each of the 20 frames. That ticks
        // still equals that one value shows that it is assigned from the curve, not summed up.
        slide.transSpeed = 0;
        sign.setActive(true);
        frames(20);
        EXPECT_FLOAT_EQ(slide.ticks, c.valueAtZero);
        EXPECT_EQ(slide.enabled(), !c.finishes);
        // The blend runs from y = 10 down to 0: a value of 0.4 leaves the sign at 6, and a value
        // of 1 puts it on its place.
        expectNear(sign.transform().position(), {0, 10 * (1 - c.valueAtZero), 0});
    }
}

TEST_F(AmbientMotionTest, CurveMoveByDefaultComesIn200FromItsLeftAndIsGoneAfterASecond) {
    GameObject& panel = make("Panel", {0, 0, 0}, {0, 90, 0});  // own left is world +z
    curveMove& move = panel.addComponent<curveMove>();
    // The component removes itself when it is done, after which the reference move must not be
    // used; the handle turns false instead and can be tested safely.
    Handle<curveMove> alive(&move);
    frame();  // start moves it out; the first step blends by the curve at 0
    EXPECT_EQ(move.targetToReach, Vec3{});
    expectNear(panel.transform().position(), {0, 0, 200}, 1e-3f);
    float gap = panel.transform().position().length();
    // These are steps 1 to 6. The gap has to shrink in each, because the blend starts from the
    // current position and not from the point where the slide began.
    for (int i = 1; i < 7; ++i) {
        frame();
        ASSERT_TRUE(alive) << "frame " << i;
        const float now = panel.transform().position().length();
        EXPECT_LT(now, gap) << "frame " << i;
        gap = now;
    }
    frame();  // progress reaches 1 after a second at speed 1
    // Just the component has gone; the panel itself lives on and is still read below.
    EXPECT_FALSE(alive);
    // Each frame closed k/8 of what was left, k = 1..7: it stops short of its place.
    const float left = 200.0f * 7 * 6 * 5 * 4 * 3 * 2 * 1 / (8.0f * 8 * 8 * 8 * 8 * 8 * 8);
    expectNear(panel.transform().position(), {0, 0, left}, 1e-3f);
    const Vec3 stays = panel.transform().position();
    frames(2);
    EXPECT_EQ(panel.transform().position(), stays);
}

TEST_F(AmbientMotionTest, CurveMoveWithAFlatCurveStillEasesOutButNeedNotArrive) {
    GameObject& panel = make("Panel", {1, 2, 3});
    panel.setActive(false);
    curveMove& move = panel.addComponent<curveMove>();
    move.curve = line({{0, 0.5f}});
    // Without the slide the panel is never moved out, so its target and its position are the same
    // and the blend has nothing to close.
    move.QuickSlideOnEnable = false;
    panel.setActive(true);
    frame();
    EXPECT_EQ(panel.transform().position(), (Vec3{1, 2, 3})) << "no slide: already there";

    GameObject& late = make("Late", {0, 0, 0});
    late.setActive(false);
    curveMove& halves = late.addComponent<curveMove>();
    halves.curve = line({{0, 0.5f}});
    // The distance is set while the object is still off, since the slide out happens once it is
    // switched on. Eight halvings of 64 then leave 0.25.
    halves.quickSlideDistance = {-64, 0, 0};
    late.setActive(true);
    frames(8);
    // Half the gap each frame for eight frames: 64 / 256 short.
    expectNear(late.transform().position(), {-0.25f, 0, 0});
}

}  // namespace
}  // namespace cr::testing
