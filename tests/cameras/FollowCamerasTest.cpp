/*
 * Runs three following cameras in a small engine, frame by frame, and compares where they end up
 * with positions worked out by hand. SmoothFollow is driven through stored settings and the shared
 * GlobalVariable::fellowCam, which its start fills in and which a test can change later to hand it
 * another point. CameraFollow is driven by pointer events and turns its target as well as itself,
 * while Camerafallow only adds an offset. Settings and fields have to be written before the first
 * frame, because that is when the components start and read them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "cameras/CameraFollow.h"
#include "cameras/CameraMath.h"
#include "cameras/Camerafallow.h"
#include "cameras/SmoothFollow.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "support/ComponentKit.h"

namespace cr::testing {
namespace {

// Compares each axis separately, so a failure shows which one is off. The tolerance covers
// rounding from the trigonometry; results that come out exact in binary are compared with
// EXPECT_EQ instead.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Drops the height, so the trailing distance can be measured on the ground plane; z becomes the
// second component.
Vec2 horizontal(Vec3 v) {
    return {v.x, v.z};
}

// ---- SmoothFollow ---------------------------------------------------------------------------

// Three switched-off vehicles, each with two camera points, and the level camera.
class SmoothFollowRig : public ComponentKit {
public:
    // The points repeat their car's x, so car 2 stands at x = 20 with Behind at (20, 2, -7) and
    // Close at (20, 1, -4). The cars start switched off so that a test can tell which one
    // SmoothFollow activates. Both lists are filled in the same order, since one car index selects
    // from both.
    SmoothFollowRig() {
        for (int c = 0; c < 3; ++c) {
            GameObject& car = make("Car" + std::to_string(c), {10.0f * c, 0, 0});
            car.setActive(false);
            GameObject& points = make("CamPoints", {}, {}, &car);
            make("Behind", {10.0f * c, 2, -7}, {}, &points);
            make("Close", {10.0f * c, 1, -4}, {}, &points);
            follow.cars.push_back(&car);
            follow.camPoints.push_back(&points);
        }
    }
    GameObject& car(int c) { return *follow.cars[static_cast<std::size_t>(c)].get(); }
    GameObject& point(int c, int p) {
        return *follow.camPoints[static_cast<std::size_t>(c)]->child(p);
    }
    // A free-standing point to follow, placed as the test needs.
    GameObject& aimAt(Vec3 position, float yaw) {
        GameObject& p = make("Point", position, {0, yaw, 0});
        // The lists must be empty before the first frame. Otherwise the start would choose a
        // vehicle and a point of its own.
        follow.camPoints = {};
        follow.cars = {};
        frame();  // start: no lists, so no point
        // The shared point and the component's own target are set together, so the very next frame
        // already trails this object.
        GlobalVariable::fellowCam = &p;
        follow.target = &p;
        return p;
    }
    Transform& cam() { return camera.transform(); }

    // Declared before follow, whose initialiser adds the component to this object.
    GameObject& camera = make("Main Camera");
    SmoothFollow& follow = camera.addComponent<SmoothFollow>();
};

// The rig is kept apart from the gtest fixture so that table tests can build a fresh engine and
// store for each case.
class SmoothFollowTest : public ::testing::Test, public SmoothFollowRig {};

TEST_F(SmoothFollowTest, StartsOnTheStoredVehicleAndItsLastChosenCameraPoint) {
    struct Case {
        std::optional<int> vehicle, view;
        int car, point;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0, 0}, {2, 1, 2, 1}, {1, std::nullopt, 1, 0}};
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: car 2 with point 1 reads as 21.
        SCOPED_TRACE(c.car * 10 + c.point);
        SmoothFollowRig fresh;
        // With nullopt the key stays unwritten, which is how the fallback to index 0 gets tested.
        if (c.vehicle) {
            writeSetting(fresh.store, keys::VehicleIndex, *c.vehicle);
        }
        if (c.view) {
            writeSetting(fresh.store, keys::Camera, *c.view);
        }
        fresh.frame();
        EXPECT_EQ(fresh.follow.carIndex, c.car);
        EXPECT_EQ(fresh.follow.camIndex, c.point);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fresh.car(i).activeSelf(), i == c.car) << i;
        }
        EXPECT_EQ(GlobalVariable::fellowCam.get(), &fresh.point(c.car, c.point));
        EXPECT_EQ(fresh.follow.target.get(), &fresh.point(c.car, c.point));
    }
}

// Neither damping is set here, so the camera has to keep yaw 30 and height 7 while staying 10
// units behind the target along its own heading.
TEST_F(SmoothFollowTest, WithoutDampingKeepsHeadingAndHeightAndSlidesWithTheTarget) {
    cam().setPosition({3, 7, -2});
    cam().setEulerAngles({0, 30, 0});
    GameObject& p = aimAt({0, 1, 0}, 0);
    for (Vec3 where : {Vec3{0, 1, 0}, Vec3{5, -3, 20}, Vec3{-40, 9, 2}}) {
        p.transform().setPosition(where);
        // The target's yaw keeps growing by 70 degrees a pass, which must not leak into the
        // camera's heading.
        p.transform().rotate({0, 70, 0});
        frame();
        EXPECT_EQ(cam().position().y, 7.0f);
        EXPECT_LT(yawGap(cam().eulerAngles().y, 30), 1e-3f);
        const Vec3 expected = where - headingDirection(30) * 10;
        EXPECT_NEAR(cam().position().x, expected.x, 1e-4f);
        EXPECT_NEAR(cam().position().z, expected.z, 1e-4f);
    }
}

// The height aimed for is the target's plus 5. Starting at 2 with damping 4, the factor is 4 ×
// 0.125 = 0.5, which gives 2 + (5 - 2) × 0.5 = 3.5. Going from yaw 350 to 10 is 20 degrees through
// north, so half way is 0; plain averaging would give 180 and face the camera backwards.
TEST_F(SmoothFollowTest, TurnsAndRisesByDampingTimesFrameTimeTheShorterWayRound) {
    struct Case {
        const char* name;
        float damping, cameraYaw, targetYaw, heading, height;
    };
    // Frames of 0.125 s: damping 4 goes half way, damping 100 is clamped to all the way.
    const Case cases[] = {
        {"half way", 4, 0, 90, 45, 3.5f},
        {"across north", 4, 350, 10, 0, 3.5f},
        {"across north backwards", 4, 10, 350, 0, 3.5f},
        {"clamped", 100, 0, 135, 135, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmoothFollowRig t;
        t.follow.rotationDamping = c.damping;
        t.follow.heightDamping = c.damping;
        t.cam().setPosition({0, 2, -10});
        t.cam().setEulerAngles({0, c.cameraYaw, 0});
        t.aimAt({0, 0, 0}, c.targetYaw);
        t.frame();
        EXPECT_EQ(t.cam().position().y, c.height);
        EXPECT_LT(yawGap(t.cam().eulerAngles().y, c.heading), 1e-3f);
        const Vec3 behind = -headingDirection(c.heading) * 10;
        EXPECT_NEAR(t.cam().position().x, behind.x, 1e-4f);
        EXPECT_NEAR(t.cam().position().z, behind.z, 1e-4f);
        // It looks at the point itself, from above.
        expectNear(t.cam().forward(), (Vec3{} - t.cam().position()).normalized());
    }
}

TEST_F(SmoothFollowTest, ANewCameraPointIsTrailedFromTheNextFrame) {
    follow.rotationDamping = 4;
    follow.heightDamping = 4;
    frame();
    // Lets the height settle close to 7, the first point's 2 plus 5, so that the damped step
    // afterwards starts from a steady state.
    frames(20);
    const float heightBefore = cam().position().y;
    // What the gameplay controller's camera button does.
    GlobalVariable::fellowCam = &point(0, 1);
    // Moves the new point far away, so a jump cannot be mistaken for damped travel. The height now
    // aims for 1 + 5 = 6, and one frame covers half of the way from about 7.
    point(0, 1).transform().setPosition({50, 1, 60});
    frame();
    const Vec3 at = cam().position();
    const Vec3 aim = point(0, 1).transform().position();
    EXPECT_NEAR(horizontal(at - aim).length(), 10, 1e-4f) << "the horizontal position jumps";
    EXPECT_EQ(at.y, heightBefore + (aim.y + 5 - heightBefore) * 0.5f) << "the height is damped";
    EXPECT_EQ(follow.target.get(), &point(0, 1));
}

// The rig has cars 0 to 2 with points 0 and 1. A bad vehicle number activates nothing and sets no
// point, while a bad point number on a valid car falls back to point 0 and is logged.
TEST_F(SmoothFollowTest, StoredNumbersBeyondTheScenesListsNeitherCrashNorMoveTheCamera) {
    struct Case {
        const char* name;
        int vehicle, view;
        bool followsPointZero;
    };
    const Case cases[] = {{"no such vehicle", 3, 0, false},
                          {"negative vehicle", -1, 0, false},
                          {"no such camera point", 1, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmoothFollowRig t;
        writeSetting(t.store, keys::VehicleIndex, c.vehicle);
        writeSetting(t.store, keys::Camera, c.view);
        t.cam().setPosition({1, 2, 3});
        t.frames(3);
        if (c.followsPointZero) {
            EXPECT_TRUE(t.car(1).activeSelf());
            EXPECT_EQ(GlobalVariable::fellowCam.get(), &t.point(1, 0));
            EXPECT_TRUE(t.log.contains("no camera point 5"));
        } else {
            for (int i = 0; i < 3; ++i) {
                EXPECT_FALSE(t.car(i).activeSelf()) << i;
            }
            EXPECT_FALSE(GlobalVariable::fellowCam);
            EXPECT_EQ(t.cam().position(), (Vec3{1, 2, 3}));
        }
    }
}

TEST_F(SmoothFollowTest, AGoneCameraPointLeavesTheCameraWhereItIs) {
    frame();
    frames(2);
    const Vec3 before = cam().position();
    engine.scene().destroy(point(0, 0));
    frame();  // destroyed at the end of this frame
    const Vec3 last = cam().position();
    frames(3);
    // The reference reads as empty once its object is destroyed, and the camera then keeps its
    // last position.
    EXPECT_FALSE(follow.target);
    EXPECT_EQ(cam().position(), last);
    EXPECT_EQ(last, before);
}

// ---- CameraFollow ---------------------------------------------------------------------------

class CameraFollowTest : public ::testing::Test, public ComponentKit {
protected:
    CameraFollowTest() {
        // The tag matters as much as targetTrans: with the target untagged, the camera does not
        // move at all.
        player.setTag("Player");
        camera.transform().setPosition({0, 3, -6});
        orbit.targetTrans = &player;
    }
    PointerEvent pointerAt(float x, float y) { return {PointerAction::Move, 0, {x, y}}; }
    // (0, -3, 6) is the starting vector from camera to player, turned by yaw and roll and then
    // subtracted. For a player at (4, 1, 9) with yaw 90 it becomes (6, -3, 0), so the camera
    // belongs at (-2, 4, 9).
    Vec3 expectedAt(float yaw, float roll) {
        return player.transform().position() - Quat::euler(0, yaw, roll) * Vec3{0, -3, 6};
    }

    GameObject& player = make("Player");
    GameObject& camera = make("Camera");
    CameraFollow& orbit = camera.addComponent<CameraFollow>();
};

TEST_F(CameraFollowTest, KeepsTheStartingOffsetTurnedWithTheTarget) {
    frame();
    expectNear(camera.transform().position(), {0, 3, -6});
    player.transform().setPosition({4, 1, 9});
    player.transform().setEulerAngles({0, 90, 0});
    frame();
    expectNear(camera.transform().position(), expectedAt(90, 0));
    expectNear(camera.transform().forward(),
               (player.transform().position() - camera.transform().position()).normalized());
}

TEST_F(CameraFollowTest, AHorizontalDragTurnsTheTargetAVerticalOneOnlyTiltsWhileItMoves) {
    frame({pointerAt(100, 100)});  // where the pointer starts is not a movement
    // 40 px = "Mouse X" 4; × rotateSpeed 5 × 0.125 s = 2.5 degrees.
    frame({pointerAt(140, 100)});
    EXPECT_NEAR(player.transform().eulerAngles().y, 2.5f, 1e-4f);
    expectNear(camera.transform().position(), expectedAt(2.5f, 0));

    frame({pointerAt(140, 160)});  // "Mouse Y" 6: a roll of 3.75 degrees this frame only
    EXPECT_NEAR(player.transform().eulerAngles().y, 2.5f, 1e-4f);
    expectNear(camera.transform().position(), expectedAt(2.5f, 3.75f));
    // Without pointer movement the roll is gone, but the yaw stays, because it is held in the
    // player's own rotation.
    frame();
    expectNear(camera.transform().position(), expectedAt(2.5f, 0));
}

TEST_F(CameraFollowTest, WithoutAPlayerItStaysPut) {
    player.setTag("Untagged");
    frame();
    frame({pointerAt(10, 10)});
    // This 80 px drag would turn a tagged player by 8 × 5 × 0.125 = 5 degrees, so an unchanged yaw
    // shows the input was ignored.
    frame({pointerAt(90, 10)});
    EXPECT_EQ(camera.transform().position(), (Vec3{0, 3, -6}));
    EXPECT_EQ(player.transform().eulerAngles().y, 0);
}

// ---- Camerafallow ---------------------------------------------------------------------------

class CamerafallowTest : public ::testing::Test, public ComponentKit {};

// The offset is added along world axes: (1, 2, 3) + (0, 5, -10) = (1, 7, -7). Turning the target
// by 90 degrees therefore does not swing the camera round it.
TEST_F(CamerafallowTest, KeepsItsOffsetWithoutTurning) {
    GameObject& target = make("Target", {1, 2, 3});
    GameObject& camera = make("Camera", {}, {10, 20, 0});
    const Quat rotation = camera.transform().rotation();
    auto& fallow = camera.addComponent<Camerafallow>();
    fallow.targer = &target;
    fallow.offset = {0, 5, -10};
    frame();
    EXPECT_EQ(camera.transform().position(), (Vec3{1, 7, -7}));
    target.transform().setPosition({-4, 0, 8});
    target.transform().setEulerAngles({0, 90, 0});
    frame();
    EXPECT_EQ(camera.transform().position(), (Vec3{-4, 5, -2}));
    EXPECT_EQ(camera.transform().rotation(), rotation);
    fallow.targer.reset();
    frame();
    EXPECT_EQ(camera.transform().position(), (Vec3{-4, 5, -2}));
}

}  // namespace
}  // namespace cr::testing
