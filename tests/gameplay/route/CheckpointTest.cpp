/*
 * Drives a car route through real physics contacts, from its checkpoints to the finish line, and
 * checks the global flags, cash and stored unlock that result. The checkpoint fixture writes a
 * route as scene text, loads it beside two identical probes, then moves a probe into one trigger
 * at a time and parks it again. The finish tests place cars inside the trigger from the start, so
 * running a few frames after loading is enough to cross the line. Results are read from
 * GlobalVariable and the kit's store, which outlive a scene load, so a test that loads twice must
 * clear them in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/route/RouteScene.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "state/Settings.h"

namespace cr::route {
namespace {

// Both parking spots lie 40 m below the route, outside the checkpoints' 4 m boxes, and 20 m apart
// so that the parked probes don't touch each other.
constexpr Vec3 kProbeParking{0, -40, 0};
constexpr Vec3 kTerrainParking{20, -40, 0};

// A route object whose children are `count` checkpoints 20 m apart; only the first is active.
std::string routeOf(int count) {
    std::string children;
    for (int i = 0; i < count; ++i) {
        // The separator goes before every entry but the first, which keeps the list valid JSON.
        // For a count of 2 this gives cp0 at z 0, active, and cp1 at z 20 with "active": false.
        // With 4 m boxes 20 m apart, the 1 m probe can be in just one checkpoint at a time.
        children += (i ? ", " : "") + volume("cp" + std::to_string(i),
                                             {0, 0, 20.0f * static_cast<float>(i)},
                                             R"({"type": "DestinationScription"})",
                                             i == 0 ? "" : R"(, "active": false)");
    }
    return R"({"name": "Route", "children": [)" + children + "]}";
}

class RouteCheckpoints : public RouteScene {
protected:
    void loadRoute(int count) {
        load(routeOf(count) + ", " + probe("Probe", kProbeParking) + ", " +
             probe("Terrain", kTerrainParking));
    }
    GameObject& checkpoint(int i) { return object("Route/cp" + std::to_string(i)); }
    // Returns the indices of the checkpoints whose own active flag is set, so one comparison shows
    // both that the right one is on and that the others are off.
    std::vector<int> activeCheckpoints(int count) {
        std::vector<int> active;
        for (int i = 0; i < count; ++i) {
            if (checkpoint(i).activeSelf()) {
                active.push_back(i);
            }
        }
        return active;
    }
    // Enters the checkpoint and then parks the probe, so the next pass begins outside every
    // trigger.
    void pass(int i) {
        touch(object("Probe"), checkpoint(i));
        moveAway(object("Probe"), kProbeParking);
    }
};

TEST_F(RouteCheckpoints, FiveCheckpointsShowOnlyTheNextAndTheLastCompletesTheRoute) {
    loadRoute(5);
    EXPECT_EQ(activeCheckpoints(5), std::vector<int>{0});
    EXPECT_EQ(GlobalVariable::arrowPointer.get(), &checkpoint(0));

    // The probe carries no tag: any collider moves the route on.
    for (int i = 0; i < 4; ++i) {
        pass(i);
        SCOPED_TRACE("after checkpoint " + std::to_string(i));
        EXPECT_EQ(GlobalVariable::cpNo, i + 1);
        EXPECT_EQ(activeCheckpoints(5), std::vector<int>{i + 1});
        EXPECT_EQ(GlobalVariable::arrowPointer.get(), &checkpoint(i + 1));
        // Each checkpoint before the last pays 100: after i = 2, cpNo is 3 and the cash is 300.
        EXPECT_FLOAT_EQ(GlobalVariable::gameCash, 100.0f * static_cast<float>(i + 1));
        EXPECT_FALSE(GlobalVariable::levelComp);
    }

    // The fifth contact completes the route instead of advancing it: cpNo stays at 4, the last
    // index, and the cash stays at the 400 earned by the first four.
    pass(4);
    EXPECT_TRUE(GlobalVariable::levelComp);
    EXPECT_TRUE(GlobalVariable::isHandBrake);
    EXPECT_EQ(GlobalVariable::cpNo, 4);
    EXPECT_FLOAT_EQ(GlobalVariable::gameCash, 400.0f);
    EXPECT_TRUE(activeCheckpoints(5).empty());
}

// Terrain has the same body and box as Probe, so its name is what keeps the contact from counting.
TEST_F(RouteCheckpoints, TheGroundNeverCounts) {
    loadRoute(5);
    touch(object("Terrain"), checkpoint(0));
    EXPECT_EQ(GlobalVariable::cpNo, 0);
    EXPECT_EQ(activeCheckpoints(5), std::vector<int>{0});
    EXPECT_FLOAT_EQ(GlobalVariable::gameCash, 0.0f);
    EXPECT_FALSE(GlobalVariable::levelComp);
}

// With one checkpoint, index 0 is also the last, so the contact completes the route without
// advancing cpNo or paying cash.
TEST_F(RouteCheckpoints, ARouteOfOneIsCompletedByTheFirstContact) {
    loadRoute(1);
    pass(0);
    EXPECT_TRUE(GlobalVariable::levelComp);
    EXPECT_EQ(GlobalVariable::cpNo, 0);
    EXPECT_FLOAT_EQ(GlobalVariable::gameCash, 0.0f);
    EXPECT_FALSE(checkpoint(0).activeSelf());
}

TEST_F(RouteCheckpoints, ANewLevelTakesItsOwnFirstCheckpointAsTarget) {
    loadRoute(5);
    ASSERT_EQ(GlobalVariable::arrowPointer.get(), &checkpoint(0));
    // Loading does not clear the flags, and SetUp runs once per test, so the reset between two
    // levels is done by hand.
    GlobalVariable::reset();
    loadRoute(5);  // the first scene and its checkpoint are gone
    EXPECT_EQ(GlobalVariable::arrowPointer.get(), &checkpoint(0));
}

// The finish line sits where the cars start, so they are inside it from the first step on.
std::string car(const std::string& name, Vec3 position, const std::string& bodyTag) {
    // The tag and the collider sit on the child Body while the RigidBody sits on the root, so the
    // finish line has to get from the touched collider to the body it freezes. Gravity is not
    // switched off here, unlike in probe.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(position.x) + ", " +
           std::to_string(position.y) + ", " + std::to_string(position.z) + R"(],
        "components": [{"type": "RigidBody", "mass": 1000}],
        "children": [{"name": "Body", "tag": ")" +
           bodyTag + R"(",
                      "components": [{"type": "BoxCollider", "size": [2, 1, 4]}]}]})";
}

// The trigger spans x -15 to 15 and y 5 to 15, wide enough to hold cars at x -5 and x 5 together.
std::string finishScene(const std::string& cars) {
    return R"({"name": "UI", "components": [{"type": "Ace_IngameUiControl"}]},
        {"name": "FinishLine", "position": [0, 10, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [30, 10, 10]},
                        {"type": "FinishLineScript"}]}, )" +
           cars;
}

class RouteFinishLine : public RouteScene {};

TEST_F(RouteFinishLine, RaisesUnlockToTheNextLevelButNeverLowersIt) {
    struct Case {
        int storedBefore;  // -1: absent
        int expected;
    };
    for (Case c : {Case{-1, 5}, Case{3, 5}, Case{5, 5}, Case{7, 7}}) {
        SCOPED_TRACE("stored Unlock " + std::to_string(c.storedBefore));
        // All cases share one test, so flags and stored values left by the previous case must go
        // before the next load.
        clearLevelFlags();
        kit.store.deleteAll();
        if (c.storedBefore >= 0) {
            writeSetting(kit.store, keys::Unlock, c.storedBefore);
        }
        load(finishScene(car("Car", {0, 10, 0}, "Player")));  // build index 4
        kit.frames(RouteScene::kContactFrames);
        EXPECT_EQ(readSetting(kit.store, keys::Unlock), c.expected);
    }
}

TEST_F(RouteFinishLine, FreezesThePlayerVehicleStartsTheFinishAndGoes) {
    load(finishScene(car("Car", {0, 10, 0}, "Player")));
    kit.frames(kContactFrames);
    auto* body = object("Car").getComponent<RigidBody>();
    EXPECT_EQ(body->constraints(), Freeze::All);
    EXPECT_EQ(kit.scene().find("FinishLine"), nullptr);
    ASSERT_TRUE(Ace_IngameUiControl::Static);
    EXPECT_TRUE(Ace_IngameUiControl::Static->doOnce);

    // Frozen where it stands, gravity or not.
    const Vec3 held = object("Car").transform().position();
    // Sixty frames are one second, in which a free body would fall nearly 5 m.
    kit.frames(60);
    EXPECT_NEAR(distance(object("Car").transform().position(), held), 0.0f, 1e-4f);
}

TEST_F(RouteFinishLine, FiresForOneVehicleOnlyWhenTwoCrossTogether) {
    load(
        finishScene(car("CarA", {-5, 10, 0}, "Player") + ", " + car("CarB", {5, 10, 0}, "Player")));
    kit.frames(kContactFrames);
    // Adds two booleans, so the sum is the number of frozen cars. Which of the two gets frozen is
    // left open.
    const int frozen = (object("CarA").getComponent<RigidBody>()->constraints() == Freeze::All) +
                       (object("CarB").getComponent<RigidBody>()->constraints() == Freeze::All);
    EXPECT_EQ(frozen, 1);
}

TEST_F(RouteFinishLine, IgnoresAnythingNotTaggedPlayer) {
    load(finishScene(car("Car", {0, 10, 0}, "Car")));
    kit.frames(kContactFrames);
    EXPECT_FALSE(kit.store.hasKey(keys::Unlock.name));
    EXPECT_NE(kit.scene().find("FinishLine"), nullptr);
    EXPECT_EQ(object("Car").getComponent<RigidBody>()->constraints(), Freeze::None);
}

}  // namespace
}  // namespace cr::route
