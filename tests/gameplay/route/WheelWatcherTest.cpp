/*
 * Runs a car with four wheel colliders on a flat plane and checks what its wheel watcher does when
 * a wheel object is switched off. SetUp builds the scene from JSON and lets the car settle, so
 * each test begins with the airborne count at zero. The tests then advance the engine one physics
 * step per frame and read the count, the skid marks and the car's distance from the start point.
 * Each airborne frame adds 0.3 to the count, so the return to the start is pinned down by counting
 * frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "gameplay/IsWheelsOnGround.h"
#include "gameplay/route/RouteScene.h"
#include "platform/core/Time.h"

namespace cr::route {
namespace {

// Frames of one physics step each, so "frames airborne" is exact.
constexpr float kStepFrame = Time::kStepSeconds;

// The name goes into the JSON unescaped, so it must hold no quotes. std::to_string writes six
// decimals: wheel("FL", -0.8f, 1.35f) gives the position [-0.800000, 0.3, 1.350000].
std::string wheel(const std::string& name, float x, float z) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0.3, )" +
           std::to_string(z) + R"(], "components": [{"type": "WheelCollider"}]})";
}

class RouteWheelWatcher : public RouteScene {
protected:
    void SetUp() override {
        RouteScene::SetUp();
        load(R"({"name": "Terrain", "components": [{"type": "PlaneCollider"}]},
            {"name": "Start", "tag": "StartPoint", "position": [60, 0.3, 40], "rotation": [0, 90, 0]},
            {"name": "Car", "position": [0, 0.3, 0],
             "components": [{"type": "RigidBody", "mass": 1200, "centerOfMass": [0, 0.3, 0]}],
             "children": [
               {"name": "Body", "tag": "Player",
                "components": [{"type": "BoxCollider", "size": [1.8, 0.6, 4.2], "center": [0, 0.55, 0]}]},
               {"name": "Wheels", "children": [)" +
             wheel("FL", -0.8f, 1.35f) + ", " + wheel("FR", 0.8f, 1.35f) + ", " +
             wheel("RL", -0.8f, -1.35f) + ", " + wheel("RR", 0.8f, -1.35f) + R"(]},
               {"name": "Skids"},
               {"name": "Watcher", "components": [{"type": "IsWheelsOnGround",
                  "colliders": ["#Car/Wheels/FL", "#Car/Wheels/FR", "#Car/Wheels/RL", "#Car/Wheels/RR"],
                  "Skidmarks": "#Car/Skids"}]}]})");
        settle();
    }
    // Lets the car come to rest on its wheels, so that a test's first airborne frame is one it
    // caused itself.
    void settle() {
        for (int i = 0; i < 100; ++i) {
            kit.engine.tick(kStepFrame);
        }
    }
    IsWheelsOnGround& watcher() { return *object("Car/Watcher").getComponent<IsWheelsOnGround>(); }
    bool skidsShown() { return object("Car/Skids").activeSelf(); }
    // The car is loaded at the origin and the start point at (60, 0.3, 40), about 72 units away.
    // More than 50 therefore means the car was not returned, and less than 0.5 means it was.
    float distanceFromStart() {
        return distance(object("Car").transform().position(),
                        object("Start").transform().position());
    }
    // One wheel off the ground for exactly `frames` frames, then all four down again.
    void liftOneWheel(int frames) {
        GameObject& frontLeft = object("Car/Wheels/FL");
        frontLeft.setActive(false);
        for (int i = 0; i < frames; ++i) {
            kit.engine.tick(kStepFrame);
        }
        frontLeft.setActive(true);
        // This extra frame has all four wheels on, and it is the one in which the watcher clears
        // its count. Without it the callers would read the airborne count instead of zero.
        kit.engine.tick(kStepFrame);
    }
};

TEST_F(RouteWheelWatcher, AllWheelsDownShowSkidMarksAndClearTheCount) {
    EXPECT_EQ(watcher().StartPoin.get(), &object("Start"));
    EXPECT_FLOAT_EQ(watcher().timeTicks, 0.0f);
    EXPECT_TRUE(skidsShown());

    // One missing wheel out of four is enough to hide the marks and start the count.
    object("Car/Wheels/RR").setActive(false);
    kit.engine.tick(kStepFrame);
    EXPECT_FALSE(skidsShown());
    EXPECT_NEAR(watcher().timeTicks, 0.3f, 1e-5f);
}

TEST_F(RouteWheelWatcher, ThreeHundredThirtyThreeFramesAirborneAreForgiven) {
    // 333 frames at 0.3 each come to 99.9, just short of the 100 that sends the car back.
    liftOneWheel(333);
    EXPECT_GT(distanceFromStart(), 50.0f);
    EXPECT_FLOAT_EQ(watcher().timeTicks, 0.0f);
    EXPECT_TRUE(skidsShown());
}

TEST_F(RouteWheelWatcher, ThreeHundredThirtyFiveFramesAirborneReturnTheCarToTheStart) {
    // 335 frames come to 100.5, past the limit.
    liftOneWheel(335);
    EXPECT_LT(distanceFromStart(), 0.5f);
    // The start point's rotation (a quarter turn right) is the car's now: it faces +x.
    EXPECT_NEAR(object("Car").transform().forward().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(watcher().timeTicks, 0.0f);
}

TEST_F(RouteWheelWatcher, TheCarIsReturnedEveryFrameUntilItsWheelsAreDown) {
    object("Car/Wheels/FL").setActive(false);
    // 340 frames give about 102. The return itself does not clear the count, only the wheels
    // touching down does, so the car stays over the limit.
    for (int i = 0; i < 340; ++i) {
        kit.engine.tick(kStepFrame);
    }
    EXPECT_GT(watcher().timeTicks, 100.0f);
    // Pushed away, it is back on the start point after the next frame.
    object("Car").transform().setPosition({-30, 0.3f, -30});
    kit.engine.tick(kStepFrame);
    EXPECT_LT(distanceFromStart(), 0.5f);
    EXPECT_FALSE(watcher().isstartpointonce);
}

TEST_F(RouteWheelWatcher, FewerThanFourWheelsLeaveTheWatcherIdle) {
    watcher().colliders.pop_back();
    object("Car/Wheels/FL").setActive(false);
    // 400 counted frames would reach 120, so a watcher that still worked with three wheels would
    // have moved the car.
    for (int i = 0; i < 400; ++i) {
        kit.engine.tick(kStepFrame);
    }
    EXPECT_FLOAT_EQ(watcher().timeTicks, 0.0f);
    EXPECT_GT(distanceFromStart(), 50.0f);
}

}  // namespace
}  // namespace cr::route
