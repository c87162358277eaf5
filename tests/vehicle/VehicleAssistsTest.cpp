/*
 * Exercises small driving aids, gauges, pedals and movers by building tiny scenes, advancing them
 * a known number of frames and comparing the outcome with hand-worked values. Most tests run on
 * fixtures that bring a new engine per test, while the anti-roll test runs two complete worlds
 * side by side and looks at their difference. Inputs are generally set before a step, because
 * components start and update inside it. The pedal values are static and so outlive a single
 * engine, which is why their fixture resets them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

#include "platform/input/KeyCode.h"
#include "state/GlobalVariable.h"
#include "vehicle/AntiRollWheels.h"
#include "vehicle/CarTweek.h"
#include "vehicle/Dribble.h"
#include "vehicle/MoveCarScript.h"
#include "vehicle/PedalUIController.h"
#include "vehicle/SimplePedalUIController.h"
#include "vehicle/SpeedoMeter.h"
#include "vehicle/VehicleKit.h"
#include "vehicle/wingControl.h"

namespace cr::test {
namespace {

// ---- anti-roll ------------------------------------------------------------------------------

// One axle on a floating body, with a ground patch under each wheel at a chosen height.
struct AxleRig : VehicleKit {
    // These pointers do not own anything: the rig's scene holds the objects, so they are good only
    // as long as the rig lives.
    RigidBody* body = nullptr;
    WheelCollider* left = nullptr;
    WheelCollider* right = nullptr;

    // An empty ground height leaves that side without a patch, so its wheel hangs in the air. The
    // bar is optional so that two otherwise equal rigs can be compared.
    AxleRig(std::optional<float> leftGround, std::optional<float> rightGround, bool antiRoll) {
        Scene& s = engine.scene();
        GameObject& root = s.createObject("Axle");
        root.setTag("Player");
        root.transform().setPosition({0, 1, 0});
        body = &root.addComponent<RigidBody>();
        body->setMass(1000);
        // With gravity off, an axle with both wheels in the air has no load on it, so any change
        // in speed there would have to come from the bar.
        body->setUseGravity(false);
        auto addWheel = [&](const char* name, float x) {
            GameObject& w = s.createObject(name, &root);
            w.transform().setLocalPosition({x, 0, 0});
            return &w.addComponent<WheelCollider>();
        };
        left = addWheel("L", -0.8f);
        right = addWheel("R", 0.8f);
        auto addPatch = [&](float x, std::optional<float> top) {
            if (!top) {
                return;
            }
            GameObject& p = s.createObject("Patch");
            // The box is centred half a unit below the wanted height, which puts its upper face at
            // that height: 0.5 gives a centre at y = 0.
            p.transform().setPosition({x, *top - 0.5f, 0});
            p.addComponent<BoxCollider>();
        };
        addPatch(-0.8f, leftGround);
        addPatch(0.8f, rightGround);
        if (antiRoll) {
            auto& bar = root.addComponent<AntiRollWheels>();
            bar.WheelL = left;
            bar.WheelR = right;
        }
    }
};

TEST(AntiRollWheelsTest, PushesTheGroundedWheelsTowardsEqualTravel) {
    struct Case {
        const char* name;
        std::optional<float> leftGround, rightGround;
    };
    const Case cases[] = {
        {"both in the air", std::nullopt, std::nullopt},
        {"level", 0.5f, 0.5f},
        {"right in the air", 0.5f, std::nullopt},
        {"left in the air", std::nullopt, 0.45f},
        {"left compressed more", 0.6f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AxleRig with(c.leftGround, c.rightGround, true);
        // The twin has the same ground but no bar. Suspension forces act in both worlds, so
        // subtracting one from the other leaves just the bar's share.
        AxleRig without(c.leftGround, c.rightGround, false);
        // The first tick gives the wheels a contact state; the bar's push is then measured over
        // the second tick, when there is travel to read.
        with.engine.tick(Time::kStepSeconds);
        without.engine.tick(Time::kStepSeconds);
        // What the bar sees in the next step: last step's wheel state.
        float travelL = wheelTravel(*with.left);
        float travelR = wheelTravel(*with.right);
        EXPECT_EQ(with.left->isGrounded(), c.leftGround.has_value());
        // The expected push is worked out from the travel before the second tick. With the right
        // wheel in the air travelR is 1, so a shorter travelL makes force negative and -force
        // lifts the left side.
        float force = (travelL - travelR) * 5000;
        float expectedPush =
            (with.left->isGrounded() ? -force : 0.0f) + (with.right->isGrounded() ? force : 0.0f);
        with.engine.tick(Time::kStepSeconds);
        without.engine.tick(Time::kStepSeconds);
        float dvy = with.body->velocity().y - without.body->velocity().y;
        // Force over mass times step length gives the change in speed. With both wheels grounded
        // the two pushes cancel, so this expects no net lift and only the spin can show the bar at
        // work.
        EXPECT_NEAR(dvy, expectedPush / 1000 * Time::kStepSeconds, 1e-4f);
        float dspin = with.body->angularVelocity().z - without.body->angularVelocity().z;
        if (!with.left->isGrounded() && !with.right->isGrounded()) {
            EXPECT_EQ(dvy, 0.0f);
            EXPECT_EQ(dspin, 0.0f);
        }
        if (c.leftGround && !c.rightGround) {
            EXPECT_GT(dvy, 0.0f) << "only the grounded left wheel is pushed, upwards";
            EXPECT_EQ(travelR, 1.0f);
        }
        // Left up at x = -0.8 and right down at x = 0.8 both turn the body the same way, negative
        // about z, hence the sign checked here.
        if (c.leftGround && c.rightGround && *c.leftGround > *c.rightGround) {
            EXPECT_LT(dspin, -1e-3f) << "lifts the left side, presses the right";
        }
    }
}

// ---- vertical speed cap -----------------------------------------------------------------------

class AssistTest : public VehicleTest {
protected:
    // Gravity is off so that a velocity set by a test is not altered by falling between the set
    // and the check. The scene owns the returned body.
    RigidBody& floatingBody(const std::string& name, const std::string& tag = "Untagged") {
        GameObject& o = scene().createObject(name);
        o.setTag(tag);
        auto& b = o.addComponent<RigidBody>();
        b.setUseGravity(false);
        return b;
    }
};

TEST_F(AssistTest, CarTweekClampsOnlyTheVerticalSpeed) {
    struct Case {
        float limit;
        Vec3 before, after;
    };
    const Case cases[] = {
        {1, {3, -10, 5}, {3, -1, 5}},
        {1, {0, 4, -2}, {0, 1, -2}},
        {1, {1, 0.5f, 0}, {1, 0.5f, 0}},
        {2.5f, {0, -10, 0}, {0, -2.5f, 0}},
    };
    RigidBody& car = floatingBody("Player car", "Player");
    auto& tweak = scene().createObject("Tweaks").addComponent<CarTweek>();
    // Nothing hands the car to the component, so one step runs first to let it start before its
    // function is called directly.
    steps(1);
    for (const Case& c : cases) {
        tweak.limit = c.limit;
        car.setVelocity(c.before);
        // Called without a step in between, so the velocity read back shows the clamp alone. With
        // limit 1, a vertical -10 becomes -1 while x and z stay; 0.5 is within the limit and is
        // kept.
        tweak.rigidbodyfunction();
        Vec3 v = car.velocity();
        EXPECT_NEAR(v.x, c.after.x, 1e-5f);
        EXPECT_NEAR(v.y, c.after.y, 1e-5f);
        EXPECT_NEAR(v.z, c.after.z, 1e-5f);
    }
}

// ---- speedometer --------------------------------------------------------------------------

TEST_F(AssistTest, SpeedoMeterRestsAtZeroReversingAndTremblesAtTheTop) {
    RigidBody& car = floatingBody("Car");
    GameObject& needle = scene().createObject("Needle");
    auto& speedo = scene().createObject("Speedo").addComponent<SpeedoMeter>();
    speedo.needle = &needle;
    speedo.speedMutlipler = 2;
    speedo.carRigidBody = &car;

    // Driving backwards along z must read as 0, not as 5, and leave the needle unturned.
    car.setVelocity({0, 0, -5});
    steps(1);
    EXPECT_EQ(speedo.carGoingspeed, 0.0f);
    EXPECT_NEAR(angleBetween(needle.transform().rotation(), Quat::identity()), 0.0f, 1e-3f);

    car.setVelocity({0, 0, 20});
    steps(1);
    EXPECT_NEAR(speedo.carGoingspeed, 20.0f, 1e-3f);
    // The needle turns by speed times the multiplier, negative about z: 20 x 2 gives -40 degrees.
    EXPECT_NEAR(angleBetween(needle.transform().rotation(), Quat::euler(0, 0, -40)), 0.0f, 0.01f);

    car.setVelocity({0, 0, 70});
    std::set<float> shown;
    // Above the top of the scale the reading flickers between two values, so many frames are
    // collected and the set must hold both of them and nothing else.
    for (int i = 0; i < 40; ++i) {
        steps(1);
        shown.insert(speedo.carGoingspeed);
    }
    EXPECT_EQ(shown, (std::set<float>{62.0f, 63.0f}));
}

TEST_F(AssistTest, SpeedoMeterPicksTheStoredVehicle) {
    // The index has to be stored before the step in which the speedometer starts, since that is
    // when it picks from the list. Index 1 is the second car.
    store.setInt("VehicleIndex", 1);
    RigidBody& first = floatingBody("Car0");
    RigidBody& second = floatingBody("Car1");
    auto& speedo = scene().createObject("Speedo").addComponent<SpeedoMeter>();
    speedo.cars = {&first.gameObject(), &second.gameObject()};
    steps(1);
    EXPECT_EQ(speedo.carRigidBody.get(), &second);
    EXPECT_EQ(speedo.carTransfom.get(), &second.gameObject());

    // An index past the list keeps what the level handed over.
    store.setInt("VehicleIndex", 7);
    auto& other = scene().createObject("Speedo2").addComponent<SpeedoMeter>();
    other.cars = {&first.gameObject()};
    other.carRigidBody = &second;
    steps(1);
    EXPECT_EQ(other.carRigidBody.get(), &second);
}

// ---- pedals -------------------------------------------------------------------------------

class PedalTest : public VehicleTest {
protected:
    // These statics keep their values from one test to the next within the process, so without
    // this reset the outcome would depend on test order.
    void SetUp() override {
        PedalUIController::input = 0;
        PedalUIController::pressing = false;
        GlobalVariable::isBrake = false;
    }
};

TEST_F(PedalTest, TwoPedalsOneHeldRiseToFullInATenthOfASecond) {
    auto& held = scene().createObject("Pedal").addComponent<PedalUIController>();
    scene().createObject("Pedal2").addComponent<PedalUIController>();
    held.OnPointerDown();
    // Each of the two instances adds 0.1 per frame while the shared flag is set, so four frames
    // give 4 x 2 x 0.1 = 0.8 and the fifth reaches 1.
    steps(4);
    EXPECT_LT(PedalUIController::input, 1.0f);
    EXPECT_NEAR(PedalUIController::input, 0.8f, 1e-5f);
    steps(1);
    EXPECT_FLOAT_EQ(PedalUIController::input, 1.0f);
    // Further frames with the pedal held must not carry the value past 1.
    steps(3);
    EXPECT_FLOAT_EQ(PedalUIController::input, 1.0f);
    held.OnPointerUp();
    steps(2);  // both instances lower it: 4 x 0.1
    EXPECT_NEAR(PedalUIController::input, 0.6f, 1e-5f);
    // Ten frames could take off 2.0, far more than the 0.6 left, so this shows the value stops at
    // 0.
    steps(10);
    EXPECT_EQ(PedalUIController::input, 0.0f);
}

TEST_F(PedalTest, ReleasingAnyPedalClearsTheBrakeFlag) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each receives
        // both pedals and uses the one it needs.
        void (*release)(PedalUIController&, SimplePedalUIController&);
    };
    const Case cases[] = {
        {"pedal released", [](PedalUIController& p, SimplePedalUIController&) { p.OnPointerUp(); }},
        {"simple pedal released",
         [](PedalUIController&, SimplePedalUIController& s) { s.OnPointerUp(); }},
        {"brake button released",
         [](PedalUIController& p, SimplePedalUIController&) { p.brakeUpBtnScript(); }},
    };
    auto& brakeButton = scene().createObject("Brake").addComponent<PedalUIController>();
    auto& pedal = scene().createObject("Pedal").addComponent<PedalUIController>();
    auto& simple = scene().createObject("Simple").addComponent<SimplePedalUIController>();
    // Lets every component start before the loop. The simple pedal clears the shared state when it
    // starts, which would otherwise mix with the presses below.
    steps(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pressed anew for each case, on a different instance from the ones that release it, so
        // the flags must be shared for the checks to hold.
        brakeButton.brakeDownBtnScript();
        EXPECT_TRUE(GlobalVariable::isBrake);
        EXPECT_TRUE(SimplePedalUIController::pressing);
        c.release(pedal, simple);
        EXPECT_FALSE(GlobalVariable::isBrake);
        EXPECT_FALSE(PedalUIController::pressing);
    }
}

TEST_F(PedalTest, TheSimplePedalStartsFromRestAndSharesTheValue) {
    // Non-zero leftovers make the clearing visible: had they survived, the next frame would have
    // raised the value instead of leaving it at 0.
    PedalUIController::input = 0.7f;
    PedalUIController::pressing = true;
    auto& simple = scene().createObject("Simple").addComponent<SimplePedalUIController>();
    steps(1);  // start clears, then the frame update lowers from 0
    EXPECT_EQ(PedalUIController::input, 0.0f);
    EXPECT_FALSE(PedalUIController::pressing);
    // The press comes after the first step because starting clears the pressed flag.
    simple.OnPointerDown();
    steps(1);
    EXPECT_NEAR(PedalUIController::input, 0.1f, 1e-6f);
    // Comparing addresses proves both classes use one variable, not two that happen to be equal.
    EXPECT_EQ(&SimplePedalUIController::input, &PedalUIController::input);
}

// ---- traffic mover ------------------------------------------------------------------------

TEST_F(AssistTest, TrafficStopsWhileBumpedAndResumesToTheSameWaypoint) {
    std::vector<Handle<GameObject>> path;
    for (Vec3 at : {Vec3{0, 0, 0}, Vec3{0, 0, 30}}) {
        GameObject& wp = scene().createObject("wp");
        wp.transform().setPosition(at);
        path.emplace_back(&wp);
    }
    GameObject& traffic = box("Traffic", {0, 0.75f, 0}, {1.8f, 1.5f, 4}, 1000);
    // A kinematic body is moved by its script, not by forces, so the collision itself does not
    // shove it back.
    traffic.getComponent<RigidBody>()->setKinematic(true);
    auto& mover = traffic.addComponent<MoveCarScript>();
    mover.speed = 50;  // 0.2 m a frame
    mover.path = path;
    GameObject& player = box("Player", {0, 0.75f, 12}, {1.8f, 1.5f, 4}, 1200);
    auto& playerBody = *player.getComponent<RigidBody>();
    playerBody.setUseGravity(false);
    // The player is frozen so that the bump cannot push it away and end the contact.
    playerBody.setConstraints(Freeze::All);

    // The player's near face is at z = 12 - 2 = 10 and the traffic's nose is 2 ahead of its
    // centre, so they meet near z = 8, after about 40 of these 60 frames.
    steps(60);
    EXPECT_FALSE(mover.isMove);
    float stoppedAt = traffic.transform().position().z;
    EXPECT_NEAR(stoppedAt, 8.0f, 0.5f);
    steps(20);
    // Exact equality is meant: while the contact lasts it may not creep at all.
    EXPECT_EQ(traffic.transform().position().z, stoppedAt);

    // Moving the player well aside ends the contact; the waypoint index must still be 1, so the
    // trip continues and does not restart.
    player.transform().setPosition({20, 0.75f, 12});
    steps(2);
    EXPECT_TRUE(mover.isMove);
    EXPECT_EQ(mover.currentPath, 1);
    EXPECT_GT(traffic.transform().position().z, stoppedAt);
    // About 22 m remain, or 110 frames at 0.2 m, so 120 frames reach waypoint 1 and leave a few
    // for turning back.
    steps(120);
    // Reached waypoint 1, then wrapped past the end to waypoint 0 and turned back.
    EXPECT_EQ(mover.currentPath, 0);
    EXPECT_LT(traffic.transform().forward().z, -0.99f);
}

// ---- wing, dribble --------------------------------------------------------------------------

TEST_F(AssistTest, WingEasesTowardsTheWantedPoseByFrameTimeTimesSpeed) {
    GameObject& wing = scene().createObject("Wing");
    auto& control = wing.addComponent<wingControl>();
    control.targetRotationAngle = {-30, 0, 0};
    control.liftWings = true;
    steps(1);
    // One frame of 0.02 s at a speed of 2 gives a factor of 0.04, so the wing covers 1.2 of the 30
    // degrees.
    EXPECT_NEAR(angleBetween(wing.transform().localRotation(), Quat::identity()), 30 * 0.04f,
                0.01f);
    // Without the clamp a factor of 2 would swing the wing past the target.
    engine.tick(1.0f);  // factor 2, clamped to 1
    EXPECT_NEAR(angleBetween(wing.transform().localRotation(), Quat::euler(-30, 0, 0)), 0.0f,
                0.01f);
    control.liftWings = false;
    engine.tick(1.0f);
    EXPECT_NEAR(angleBetween(wing.transform().localRotation(), Quat::identity()), 0.0f, 0.01f);
}

TEST_F(AssistTest, DribblePushesAlongWorldZWhileEIsHeld) {
    RigidBody& ball = floatingBody("Ball");
    // Turned a quarter about y, the ball's own forward axis lies along world x, so a push along
    // the local axis would show up in x and fail the check.
    ball.transform().setRotation(Quat::euler(0, 90, 0));
    ball.setMass(10);
    auto& dribble = ball.gameObject().addComponent<Dribble>();
    GameObject& goal = scene().createObject("Goal");
    goal.transform().setPosition({0, 0, 8});
    dribble.target = &goal;
    frame({KeyEvent{Key::E, true}});
    EXPECT_NEAR(ball.velocity().z, 5.0f, 1e-4f);
    EXPECT_NEAR(ball.velocity().x, 0.0f, 1e-6f);
    EXPECT_TRUE(log.contains("working"));
    // The distance is still the full 8 to the goal, so it was taken before the push had moved the
    // ball.
    EXPECT_NEAR(dribble.dist, 8.0f, 1e-4f);
    // With the key up nothing more is added, and without gravity the ball simply keeps its speed
    // of 5.
    frame({KeyEvent{Key::E, false}});
    EXPECT_NEAR(ball.velocity().z, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace cr::test
