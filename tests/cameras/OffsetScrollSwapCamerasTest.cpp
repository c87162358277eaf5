/*
 * Exercises the preset-offset camera, the scrolling camera with its direction manager, and the
 * controller that swaps two bodies and cycles view modes. Each part has a rig that builds its
 * scene, sets fields before the component starts, and then advances frames of 0.125 s, so timers
 * and damping can be counted in frames. The components also meet through shared state: the
 * settings store, PlayerCamera::Static and SpaceManager::instance. Order matters most for
 * scrolling, where the manager has to start before the camera that reads its direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cameras/CameraMovement.h"
#include "cameras/PlayerCamera.h"
#include "cameras/SpaceManager.h"
#include "cameras/VehicleCameraController.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "support/ComponentKit.h"

namespace cr::testing {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reads back what ChangeCamera saved, under playerCam(-1). The tests seed the starting view
// through playerCam(0).
int storedView(ComponentKit& kit) {
    return readSetting(kit.store, keys::playerCam(-1));
}

// ---- PlayerCamera ---------------------------------------------------------------------------

class PlayerCameraRig : public ComponentKit {
public:
    // Three offsets and three rotations, paired by index. The current offset equals preset 0, so a
    // camera started on view 0 has no way to travel and its first frame is already at rest.
    PlayerCameraRig() {
        camera.setActive(false);  // fields are set before it starts
        view.OffectTypes = {{0, 3, -5}, {0, 4, -5}, {2, 3, 1}};
        view.camRotations = {{20, 0, 0}, {20, 90, 0}, {0, 180, 0}};
        view.offset = {0, 3, -5};
        view.thisTransform = &camera;
    }
    // Call this after a test has set its fields and stored settings. Activation lets the component
    // start, and the one frame run here counts towards the timings in the tests.
    void begin() {
        camera.setActive(true);
        frame();
    }
    Transform& cam() { return camera.transform(); }

    GameObject& camera = make("Camera");
    PlayerCamera& view = camera.addComponent<PlayerCamera>();
};

class PlayerCameraTest : public ::testing::Test, public PlayerCameraRig {};

// A stored view replaces the scene's camIndex at the start. ChangeCamera then steps from the view
// in use, so with three offsets 1 goes to 2 and 2 goes to 0, and it saves the result.
TEST_F(PlayerCameraTest, TheViewComesFromTheStoreAndChangeCameraWrapsAfterTheLastOffset) {
    struct Case {
        const char* name;
        int sceneView;
        int stored;  // -1: nothing stored
        int started, afterChange;
    };
    const Case cases[] = {{"nothing stored", 1, -1, 1, 2},
                          {"stored wins", 0, 2, 2, 0},
                          {"last of three wraps to 0", 2, -1, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own store, or a view saved by one would decide the start of the
        // next.
        PlayerCameraRig t;
        t.view.camIndex = c.sceneView;
        if (c.stored >= 0) {
            writeSetting(t.store, keys::playerCam(0), c.stored);
        }
        t.begin();
        EXPECT_EQ(t.view.camIndex, c.started);
        EXPECT_EQ(PlayerCamera::Static.get(), &t.view);
        t.view.ChangeCamera();
        EXPECT_EQ(t.view.camIndex, c.afterChange);
        EXPECT_EQ(storedView(t), c.afterChange);
    }
}

// Position is the target's x and z plus the offset's, with the height taken from the offset alone:
// (10, 10, 20) and (0, 3, -5) give (10, 3, 15).
TEST_F(PlayerCameraTest, TheOffsetMoves005AFrameAndTheHeightIsTheOffsetsOwn) {
    GameObject& target = make("Target", {10, 10, 20});
    view.targetTrans = &target;
    begin();
    EXPECT_EQ(cam().position(), (Vec3{10, 3, 15})) << "height 3 above a target at height 10";
    view.ChangeCamera();  // to (0, 4, -5): one unit up
    // 19 steps of 0.05 lift the offset from 3 to 3.95. The sum picks up rounding, hence the
    // tolerance below, whereas the last step must land on the preset exactly.
    frames(19);
    EXPECT_NEAR(view.offset.y, 3.95f, 1e-5f);
    EXPECT_LT(view.offset.y, 3.96f);
    frame();
    EXPECT_EQ(view.offset, (Vec3{0, 4, -5})) << "the twentieth step stops on the preset";
    EXPECT_EQ(cam().position(), (Vec3{10, 4, 15}));
    // Only a change of offset is eased. A moved target is followed in full within the same frame.
    target.transform().setPosition({-3, 0, 7});
    frame();
    EXPECT_EQ(cam().position(), (Vec3{-3, 4, 2}));
}

TEST_F(PlayerCameraTest, TheCameraTurnsAboutFivePercentOfTheRemainingWayEachFrame) {
    GameObject& target = make("Target");
    view.targetTrans = &target;
    // Matches rotation 0 beforehand, so begin() does not turn the camera and the measurement
    // starts from a full 90 degrees.
    cam().setRotation(Quat::euler(20, 0, 0));
    begin();
    const Quat wanted = Quat::euler(20, 90, 0);
    view.ChangeCamera();
    float remaining = angleBetween(cam().rotation(), wanted);
    ASSERT_NEAR(remaining, 90, 1e-2f);
    // Each frame leaves about 95 percent of the angle: 90, then 85.5, and roughly half a degree
    // after 100 frames. The share is taken per frame rather than per second, so frame rate affects
    // how fast the camera turns.
    for (int i = 0; i < 100; ++i) {
        frame();
        const float now = angleBetween(cam().rotation(), wanted);
        EXPECT_LT(now, remaining * 0.96f) << i;
        EXPECT_GT(now, remaining * 0.94f) << i;
        remaining = now;
    }
    EXPECT_GT(remaining, 0.0f) << "never quite there";
}

TEST_F(PlayerCameraTest, WithoutATargetItCoastsFor04SecondsOfGameTime) {
    // All views share the camera's own rotation, so it does not turn while drifting and the path
    // stays on the x axis.
    view.camRotations = {{0, 90, 0}, {0, 90, 0}, {0, 90, 0}};
    cam().setEulerAngles({0, 90, 0});  // forward is +x
    begin();                           // frame 1 (0.125 s): moved, stop due at 0.525 s
    frames(3);                         // 0.25, 0.375, 0.5 s: still moving
    // Four frames at 0.2 a frame, counting the one inside begin().
    EXPECT_NEAR(cam().position().x, 0.8f, 1e-5f);
    EXPECT_TRUE(view.justOnce);
    frame();  // 0.625 s: stopped before this frame's move
    EXPECT_EQ(view.speed, 0);
    frames(10);
    EXPECT_NEAR(cam().position().x, 0.8f, 1e-5f);
    EXPECT_NEAR(cam().position().z, 0, 1e-5f);
}

TEST_F(PlayerCameraTest, AtTimeScaleZeroTheDriftNeverStops) {
    // Set before the start, so game time never advances towards the 0.4 s stop. The drift is a
    // distance per frame and carries on regardless.
    engine.time().setTimeScale(0);
    view.camRotations = {{0, 90, 0}, {0, 90, 0}, {0, 90, 0}};
    cam().setEulerAngles({0, 90, 0});
    begin();
    frames(49);
    EXPECT_NEAR(cam().position().x, 10, 1e-3f) << "0.2 a frame for 50 frames";
    EXPECT_NEAR(view.speed, 0.2f, 1e-7f);
}

// Index 7 lies past both lists. The camera still follows with the offset it had, (1, 0, 1) and (0,
// 3, -5) giving (1, 3, -4), but has no rotation to turn to.
TEST_F(PlayerCameraTest, AStoredViewBeyondTheListsIsReportedAndNeitherCrashesNorTurns) {
    GameObject& target = make("Target", {1, 0, 1});
    view.targetTrans = &target;
    writeSetting(store, keys::playerCam(0), 7);
    cam().setEulerAngles({0, 45, 0});
    const Quat before = cam().rotation();
    begin();
    frames(2);
    EXPECT_EQ(view.camIndex, 7) << "used as stored";
    EXPECT_TRUE(log.contains("view 7"));
    EXPECT_EQ(view.offset, (Vec3{0, 3, -5}));
    EXPECT_EQ(cam().rotation(), before);
    EXPECT_EQ(cam().position(), (Vec3{1, 3, -4}));
    // Any index past the end goes to 0. A plain remainder would give (7 + 1) % 3 = 2 instead.
    view.ChangeCamera();
    EXPECT_EQ(view.camIndex, 0);
}

// ---- SpaceManager and CameraMovement --------------------------------------------------------

class ScrollRig : public ComponentKit {
public:
    // The manager starts first, as the scroll needs.
    CameraMovement& scroll(ScrollDirection d, Vec3 start, int raw = -1) {
        // A raw value of 0 or more overrides the direction, which lets a test pass a number that
        // names no enumerator.
        space.scrollDirection = raw >= 0 ? static_cast<ScrollDirection>(raw) : d;
        // Placed before the component is added, because the scroll works out its starting point
        // from where the camera stands.
        camera.transform().setPosition(start);
        camera.setActive(true);
        return camera.getComponent<CameraMovement>() != nullptr
                   ? *camera.getComponent<CameraMovement>()
                   : camera.addComponent<CameraMovement>();
    }
    Vec3 at() { return camera.transform().position(); }

    // Created ahead of the camera so that the manager starts first and its direction is known when
    // the scroll starts.
    SpaceManager& space = make("Space").addComponent<SpaceManager>();
    GameObject& camera = make("Camera");
};

class ScrollTest : public ::testing::Test, public ScrollRig {};

// The start copies scrollDirection into direction. Later edits to scrollDirection are overwritten
// from that copy on the next frame, so changing it during play has no effect.
TEST_F(ScrollTest, TheDirectionIsFixedWhenTheManagerStarts) {
    space.scrollDirection = ScrollDirection::RightToLeft;
    frame();
    EXPECT_EQ(SpaceManager::instance.get(), &space);
    space.scrollDirection = ScrollDirection::DownToUp;
    frame();
    EXPECT_EQ(space.scrollDirection, ScrollDirection::RightToLeft);
    EXPECT_EQ(space.direction, ScrollDirection::RightToLeft);
}

// currentScrollPosition counts seconds, and the point lies at 8 times that. Each frame moves the
// camera by frame time, here one eighth, of the gap: 16.125 + (18 - 16.125) / 8 = 16.359375.
TEST_F(ScrollTest, LeftToRightFromX16ContinuesFromTheCameraAndAdvances8UnitsASecond) {
    CameraMovement& move = scroll(ScrollDirection::LeftToRight, {16, 3, -10});
    frame();
    EXPECT_EQ(move.currentScrollPosition, 2.125f);  // 16 / 8 + one frame
    EXPECT_EQ(at(), (Vec3{16.125f, 3, -10}));       // an eighth of the way to 17
    frame();
    EXPECT_EQ(at(), (Vec3{16.359375f, 3, -10}));  // towards 18
    frames(78);                                   // 10 s in all: the point is at 96
    EXPECT_EQ(move.currentScrollPosition, 12.0f);
    // Trailing at a steady 8 units a second, 7 units behind the point.
    const float x = at().x;
    // In the steady state the camera must gain 1 unit a frame, which is an eighth of a gap of 8,
    // so 7 remain after the move.
    frame();
    EXPECT_NEAR(at().x - x, 1.0f, 1e-3f);
    EXPECT_NEAR(at().x, 97 - 7, 1e-2f);
}

// From x = 0 the leftward point is at -1 after one frame, and an eighth of the way is -0.125. The
// starting coordinates are multiples of 8, so dividing by the speed stays exact and EXPECT_EQ can
// be used.
TEST_F(ScrollTest, EachDirectionMovesItsOwnAxisAndAnUnknownOnePutsTheCameraAtTheOrigin) {
    struct Case {
        const char* name;
        ScrollDirection direction;
        int raw;
        Vec3 start, afterOneFrame;
    };
    const Case cases[] = {
        {"right to left", ScrollDirection::RightToLeft, -1, {0, 5, 1}, {-0.125f, 5, 1}},
        {"down to up", ScrollDirection::DownToUp, -1, {4, 24, 1}, {4, 24.125f, 1}},
        {"up to down", ScrollDirection::UpToDown, -1, {4, 0, 1}, {4, -0.125f, 1}},
        {"unknown", ScrollDirection::LeftToRight, 7, {4, 24, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollRig t;
        t.scroll(c.direction, c.start, c.raw);
        t.frame();
        EXPECT_EQ(t.at(), c.afterOneFrame);
    }
}

TEST_F(ScrollTest, WithoutAManagerTheCameraStaysAndTheSceneIsTold) {
    // Switching the object off keeps the manager from starting, and the reset clears any instance
    // still held in the static.
    space.gameObject().setActive(false);
    SpaceManager::instance.reset();
    scroll(ScrollDirection::LeftToRight, {16, 0, 0});
    frames(3);
    EXPECT_EQ(at(), (Vec3{16, 0, 0}));
    EXPECT_TRUE(log.contains("CameraMovement needs a SpaceManager"));
}

// ---- VehicleCameraController ----------------------------------------------------------------

// Two bodies (a vehicle and a walker) with their controls, the swap animation and effect.
class SwapRig : public ComponentKit {
public:
    using Mode = VehicleCameraController::Mode;

    SwapRig() {
        for (GameObject* body : {&body0, &body1}) {
            auto& rb = body->addComponent<RigidBody>();
            // Without gravity the bodies stay where a test puts them, so positions can be compared
            // exactly.
            rb.setUseGravity(false);
        }
        // Keeps the controller from taking up a body before its lists are filled; begin() switches
        // it on.
        camera.setActive(false);
        // players and control are parallel lists: index 0 is the car with its controls, index 1
        // the robot with its own.
        swap.players = {&body0, &body1};
        swap.control = {&ctl0, &ctl1};
        swap.animate = &anim.addComponent<Animator>();
        swap.changePart = &effect;
        camera.addComponent<AudioSource>();
    }
    void begin() {
        camera.setActive(true);
        frame();
    }
    // Press and release arrive in one frame, so no key is held over into later frames. The call
    // itself advances time by 0.125 s.
    void pressSwapKey() { frame({KeyEvent{Key::C, true}, KeyEvent{Key::C, false}}); }
    bool kinematic(GameObject& body) { return body.getComponent<RigidBody>()->isKinematic(); }
    std::string state() { return anim.getComponent<Animator>()->state; }
    // Copies of the effect, newest last.
    std::vector<GameObject*> copies() {
        std::vector<GameObject*> found;
        for (GameObject* o : engine.scene().roots()) {
            if (o != nullptr && o != &effect && o->name() == "Effect") {
                found.push_back(o);
            }
        }
        return found;
    }
    int effects() { return static_cast<int>(copies().size()); }
    Transform& cam() { return camera.transform(); }

    // The two bodies differ in both position and yaw, so a test can tell which of the two a
    // handover carries across.
    GameObject& body0 = make("Car", {0, 0, 0}, {0, 0, 0});
    GameObject& body1 = make("Robot", {5, 0, 5}, {0, 45, 0});
    GameObject& ctl0 = make("CarControls");
    GameObject& ctl1 = make("RobotControls");
    GameObject& anim = make("Animation");
    GameObject& effect = make("Effect");
    GameObject& camera = make("Camera", {0, 5, -10});
    VehicleCameraController& swap = camera.addComponent<VehicleCameraController>();
};

class SwapTest : public ::testing::Test, public SwapRig {};

// The active body is moved to the other one's place on enabling, so body 0 stands at (5, 0, 5)
// from here on. Later tests in this group start from that position.
TEST_F(SwapTest, EnablingTakesUpTheActiveBodyAndItsControls) {
    begin();
    EXPECT_EQ(swap.target.get(), &body0);
    EXPECT_TRUE(body0.activeSelf());
    EXPECT_FALSE(body1.activeSelf());
    EXPECT_TRUE(ctl0.activeSelf());
    EXPECT_FALSE(ctl1.activeSelf());
    EXPECT_EQ(body0.transform().position(), (Vec3{5, 0, 5})) << "body 0 takes body 1's position";
    EXPECT_EQ(body0.transform().eulerAngles().y, 0) << "but not its rotation";
    EXPECT_EQ(state(), "Crouch2Idle");
    EXPECT_EQ(swap.orbitDistance(), 10);
}

// Times run from the press at 0.25 s. The index and the effect change at 0.75 s, and the handover
// is due at 1.55 s, so it falls in the frame at 1.625 s. Until then the old body stays visible and
// is held kinematic.
TEST_F(SwapTest, ASwapHoldsBodyZeroShowsTheEffectAndHandsOverToBodyOneAfter13Seconds) {
    begin();
    body0.transform().setPosition({2, 1, 3});
    body0.transform().setEulerAngles({0, 30, 0});
    pressSwapKey();  // at 0.25 s
    EXPECT_EQ(state(), "Idle2Crouch");
    EXPECT_TRUE(kinematic(body0));
    EXPECT_TRUE(swap.isRobot);
    frames(3);  // 0.625 s
    EXPECT_EQ(swap.playerIndex, 0);
    EXPECT_EQ(effects(), 0);
    frame();  // 0.75 s: 0.5 s after the press
    EXPECT_EQ(swap.playerIndex, 1);
    ASSERT_EQ(effects(), 1);
    GameObject* shown = copies().back();
    EXPECT_EQ(shown->transform().position(), (Vec3{2, 1, 3}));
    // The effect takes the body's position but not its yaw of 30 degrees.
    EXPECT_EQ(shown->transform().rotation(), Quat::identity());
    EXPECT_TRUE(body0.activeSelf()) << "still the old body";
    frames(6);  // 1.5 s
    EXPECT_FALSE(body1.activeSelf());
    frame();  // 1.625 s: 1.3 s after the press
    EXPECT_TRUE(body1.activeSelf());
    EXPECT_FALSE(body0.activeSelf());
    EXPECT_EQ(swap.target.get(), &body1);
    EXPECT_EQ(body1.transform().position(), (Vec3{2, 1, 3}));
    // On the way out body 1 gives up its own yaw of 45 and takes body 0's 30, unlike the way back,
    // which copies the position only.
    EXPECT_NEAR(body1.transform().eulerAngles().y, 30, 1e-3f);
    EXPECT_FALSE(kinematic(body1));
    EXPECT_TRUE(ctl1.activeSelf());
    EXPECT_FALSE(ctl0.activeSelf());
    EXPECT_EQ(state(), "Crouch2Idle");
    frame();
    EXPECT_EQ(effects(), 0) << "the effect lasts 0.8 s";
}

TEST_F(SwapTest, SwappingBackAsTheRobotSkipsTheCrouchAndKeepsBodyZerosRotation) {
    begin();
    pressSwapKey();
    // 11 frames are 1.375 s, just past the 1.3 s handover.
    frames(11);
    ASSERT_TRUE(body1.activeSelf());
    body1.transform().setPosition({9, 0, -3});
    body1.transform().setEulerAngles({0, 80, 0});
    // Read before the swap back, so the check at the end compares against the yaw body 0 had while
    // it was inactive.
    const float ownYaw = body0.transform().eulerAngles().y;
    pressSwapKey();
    EXPECT_EQ(state(), "Crouch2Idle") << "no crouch on the way back";
    EXPECT_EQ(swap.playerIndex, 0) << "the effect and the index at once";
    EXPECT_EQ(effects(), 1);
    EXPECT_FALSE(swap.isRobot);
    // There is no crouch to wait for, so the handover is due 0.8 s after the press: not yet after
    // 6 frames, done after 7.
    frames(6);  // 0.75 s
    EXPECT_FALSE(body0.activeSelf());
    frame();  // 0.875 s
    EXPECT_TRUE(body0.activeSelf());
    EXPECT_FALSE(body1.activeSelf());
    EXPECT_EQ(body0.transform().position(), (Vec3{9, 0, -3}));
    EXPECT_NEAR(body0.transform().eulerAngles().y, ownYaw, 1e-3f);
    EXPECT_TRUE(ctl0.activeSelf());
    EXPECT_FALSE(ctl1.activeSelf());
}

TEST_F(SwapTest, TheViewButtonCyclesTheModesAndEachChangeResetsTheFollowOnce) {
    begin();
    // Driving sideways fast swings the follow direction off the nose.
    for (int i = 1; i <= 4; ++i) {
        // One unit per frame is 8 units a second, well above the speed at which the follow
        // direction starts to turn.
        body0.transform().setPosition({5.0f + i, 0, 5});
        frame();
    }
    // Makes sure there is something to reset; without sideways velocity the next checks would
    // prove nothing.
    ASSERT_GT(swap.smoothVelocity().x, 1.0f);
    swap.changeCameraScript();
    EXPECT_EQ(swap.mode, Mode::MouseOrbit);
    frame();
    EXPECT_EQ(swap.smoothVelocity(), (Vec3{0, 0, 2})) << "reset: twice the body's forward";
    // Turned after the reset was used up. If the reset ran on each frame, the velocity would
    // become (2, 0, 0) here instead of after the next mode change.
    body0.transform().setEulerAngles({0, 90, 0});
    frame();
    EXPECT_EQ(swap.smoothVelocity(), (Vec3{0, 0, 2})) << "once per change";
    swap.changeCameraScript();
    EXPECT_EQ(swap.mode, Mode::Fixed);
    frame();
    expectNear(swap.smoothVelocity(), {2, 0, 0});
    EXPECT_EQ(cam().position(), body0.transform().position());
    EXPECT_EQ(cam().rotation(), body0.transform().rotation());
    // Fixed mode sits on the body itself until targetFixedPosition is set, and then takes that
    // object's position.
    swap.targetFixedPosition = &anim;
    anim.transform().setPosition({-1, 7, 2});
    frame();
    EXPECT_EQ(cam().position(), (Vec3{-1, 7, 2}));
    swap.changeCameraScript();
    EXPECT_EQ(swap.mode, Mode::SmoothFollow);
}

// The smoothed velocity starts at (0, 0, 2) and keeps 0.375 of it, leaving 0.75 along z. At speed
// 5 the x part becomes 5 × 0.625 = 3.125, an angle of about 76.5 degrees. At 0.5 it is 0.3125, a
// total speed of about 0.81, so the angle stays 0.
TEST_F(SwapTest, TheFollowTurnsTowardsTheTravelOnlyAbove1UnitASecond) {
    struct Case {
        const char* name;
        float speed;  // along +x, the body facing +z
        float angle;
    };
    // Frames of 0.125 s: the velocity blends 5 × 0.125 of the way to the measured one.
    const Case cases[] = {{"slow", 0.5f, 0}, {"fast", 5, std::atan2(3.125f, 0.75f) * kRadToDeg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwapRig t;
        t.begin();
        const Vec3 start = t.body0.transform().position();
        // Speed times frame time is the distance to move by hand, since the controller measures
        // velocity from the change in position.
        t.body0.transform().setPosition(start + Vec3{c.speed * 0.125f, 0, 0});
        t.frame();
        EXPECT_NEAR(t.swap.smoothTargetAngle(), c.angle, 1e-3f);
        // The camera sits `distance` behind along its own heading, at the damped height.
        const Vec3 aim = t.body0.transform().position();
        const Vec3 at = t.cam().position();
        EXPECT_NEAR(std::hypot(at.x - aim.x, at.z - aim.z), 10, 1e-3f);
    }
}

TEST_F(SwapTest, TheOrbitHoldsItsPitchAndDistanceWithinTheirLimits) {
    swap.mode = Mode::MouseOrbit;
    begin();
    // Gives the pointer a starting place; the next event is measured from it.
    frame({PointerEvent{PointerAction::Move, 0, {400, 400}}});
    // 400 px down: "Mouse Y" −40, pitch + 100; the wheel towards the user: distance + 100.
    frame({PointerEvent{PointerAction::Move, 0, {400, 0}}, ScrollEvent{-100}});
    EXPECT_EQ(swap.orbitAngles().y, 80);
    EXPECT_EQ(swap.orbitSettings.distance, 50);
    // orbitSettings.distance is the clamped goal, and orbitDistance() closes half of the gap in a
    // frame: 10 goes to 30 for a goal of 50. The next frame aims for 5 and reaches 17.5.
    EXPECT_EQ(swap.orbitDistance(), 10 + (50 - 10) * 0.5f);
    frame({PointerEvent{PointerAction::Move, 0, {400, 900}}, ScrollEvent{100}});
    EXPECT_EQ(swap.orbitAngles().y, -20);
    EXPECT_EQ(swap.orbitSettings.distance, 5);
    const Vec3 aim = body0.transform().position();
    EXPECT_NEAR(distance(cam().position(), aim), swap.orbitDistance(), 1e-3f);
    expectNear(cam().forward(), (aim - cam().position()).normalized());
}

// resetCar replaces all three angles on the object that carries the controller, not on a body. No
// frame runs before the check, so the follow cannot turn the camera again.
TEST_F(SwapTest, ResetCarStandsTheCameraObjectAt90DegreesYaw) {
    begin();
    cam().setEulerAngles({10, 20, 30});
    swap.resetCar();
    expectNear(cam().eulerAngles(), {0, 90, 0}, 1e-3f);
}

// First a single body without controls, then no bodies at all. The waits of 12 and 8 frames
// outlast the 1.3 s and 0.8 s handovers, so the delayed steps have come due as well.
TEST_F(SwapTest, MissingBodiesAreReportedAndTheSwapSkipsThem) {
    swap.players = {&body0};
    swap.control = {};
    begin();
    EXPECT_TRUE(log.contains("needs at least two players"));
    pressSwapKey();
    frames(12);
    EXPECT_EQ(swap.playerIndex, 0);
    EXPECT_TRUE(body0.activeSelf());
    swap.players = {};
    // Selects the way back, whose index change and effect come at once, so that this path also
    // meets an empty list.
    swap.isRobot = true;
    pressSwapKey();
    frames(8);
    EXPECT_FALSE(swap.target);
}

}  // namespace
}  // namespace cr::testing
