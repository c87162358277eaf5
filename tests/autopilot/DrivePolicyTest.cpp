// How the autopilot drives, situation by situation: where it steers, when it lifts, brakes and
// boosts, how it backs out when held up and when it asks the game for help.
#include "autopilot/DrivePolicy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cr {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A vehicle at the origin facing +z, with +x on its right.
VehicleState facingNorth(float speed) {
    return {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, speed};
}

// A target 20 m away, `degrees` to the right of straight ahead.
Vec3 ahead(float degrees) {
    // Angles count from +z towards +x: 30 degrees gives x = 10 and z = 17.3.
    const float a = degrees * kDegToRad;
    return {20 * std::sin(a), 0, 20 * std::cos(a)};
}

// Fields not set here keep their defaults; 41 of straight ahead is enough for a boost.
DriveSituation open(float speed, float degrees = 0) {
    DriveSituation s;
    s.vehicle = facingNorth(speed);
    s.target = ahead(degrees);
    s.straightAhead = 41;
    return s;
}

// The first flag tells whether there is a throttle to press. The second is set only in the boost
// test, for a boost along the world's -z.
const VehicleControls kPedals{true, false};
const VehicleControls kSelfDriving{false, false};

TEST(DrivePolicy, TheHeadingErrorIsSignedToTheRight) {
    const struct {
        Vec3 target;
        float degrees;
    } cases[] = {
        {{0, 0, 10}, 0},     {{10, 5, 10}, 45},  // height plays no part
        {{-10, 0, 10}, -45}, {{10, 0, 0}, 90},
        {{0, 0, -10}, 180},  {{0, 3, 0}, 0},  // right above it: nowhere to turn
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(DrivePolicy::headingError(facingNorth(0), c.target), c.degrees, 1e-3f)
            << c.target.x << ", " << c.target.z;
    }
}

// One policy runs through all the frames, since the answer depends on what it steered before: 3
// degrees gives 0 at first but 1 after the 5. The rows must keep their order.
TEST(DrivePolicy, SteersPastAFewDegreesAndLetsGoNearStraight) {
    DrivePolicy policy;
    const struct {
        float degrees;
        int steer;
    } frames[] = {
        {3, 0},            // within the dead band
        {5, 1},            // off by more: turn
        {3, 1},            // still turning until nearly straight
        {1, 0},            // straight
        {-3, 0},           // within the band the other way
        {-5, -1}, {2, 0},  // swung past straight: let go rather than hold the wrong lock
    };
    double now = 0;
    for (const auto& f : frames) {
        DriveSituation s = open(10, f.degrees);
        s.now = now += kFrame;
        EXPECT_EQ(policy.decide(s, kPedals).steer, f.steer) << f.degrees;
    }
}

TEST(DrivePolicy, BendsSetTheSpeedItGoesIn) {
    const struct {
        float turn, speed;
    } limits[] = {{0, 40}, {15, 40}, {52.5f, 17}, {90, 8}, {150, 8}};
    // Halfway from 15 to 90 degrees, at 52.5, a straight line would give 24; the expected 17 puts
    // most of the drop in the first half.
    for (const auto& l : limits) {
        EXPECT_FLOAT_EQ(DrivePolicy::speedFor(l.turn), l.speed) << l.turn;
    }
    const struct {
        const char* name;
        VehicleControls controls;
        float speed, turn, degrees;
        bool throttle, reverse;
    } cases[] = {
        {"below the bend's speed: on the throttle", kPedals, 5, 90, 0, true, false},
        {"just above it: coast", kPedals, 10, 90, 0, false, false},
        {"well above it: brake", kPedals, 12, 90, 0, false, true},
        {"far off its heading: slow for the turn", kPedals, 10, 0, 60, false, false},
        {"driving itself, a little fast: let it run", kSelfDriving, 10, 90, 0, false, false},
        {"driving itself, well too fast: brake", kSelfDriving, 12, 90, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new policy for each case, so no timer or steering carries over. With a 90 degree bend
        // the limit is 8: on the pedals, speed 5 accelerates, 10 coasts and 12 brakes.
        DrivePolicy policy;
        DriveSituation s = open(c.speed, c.degrees);
        s.turnAhead = c.turn;
        const DriveCommand command = policy.decide(s, c.controls);
        EXPECT_EQ(command.throttle, c.throttle);
        EXPECT_EQ(command.reverse, c.reverse);
    }
}

// Frames of a vehicle that does not move however it is driven, from `from` to `to` seconds;
// returns the first time a command satisfies `stop`, or -1.
template <class Stop>
double holdStill(DrivePolicy& policy, const VehicleControls& controls, double from, double to,
                 DriveSituation s, Stop stop) {
    // Whole frames are counted and the time worked out from them, so rounding errors do not add
    // up. Both ends are included: 0 to 5 s is frames 0 to 300.
    for (long frame = std::lround(from / kFrame); frame <= std::lround(to / kFrame); ++frame) {
        s.now = frame * kFrame;
        // The policy learns the time from these calls, so it is asked on every frame. Returning at
        // the first match lets a test carry on from that very state.
        if (stop(policy.decide(s, controls))) {
            return s.now;
        }
    }
    return -1;
}

TEST(DrivePolicy, HeldUpItBacksOutTurningTheNoseTowardsTheTargetThenAsksForHelp) {
    DrivePolicy policy;
    DriveSituation s = open(0.2f, 30);
    auto reversing = [](const DriveCommand& c) { return c.reverse && !c.throttle; };
    // 1.5 s without moving under throttle, then 1.2 s backing out with the wheel turned away.
    EXPECT_NEAR(holdStill(policy, kPedals, 0, 5, s, reversing), 1.5, kFrame);
    // Half a second into backing out, which lasts from 1.5 to 2.7 s. The target is to the right,
    // so the wheel goes left: in reverse that swings the nose right.
    s.now = 2.0;
    const DriveCommand backing = policy.decide(s, kPedals);
    EXPECT_TRUE(backing.reverse);
    EXPECT_EQ(backing.steer, -1);
    s.now = 2.75;
    EXPECT_TRUE(policy.decide(s, kPedals).throttle) << "forward again after 1.2 s";
    // Twice more held up and backing out; held up a fourth time, it asks for the game's help.
    auto help = [](const DriveCommand& c) { return c.recover; };
    // Held up first at 1.5 s, then at 4.25, 6.95 and 9.65 s; the fourth time it asks for help.
    // Each phase may end a frame late, hence the wider tolerance.
    EXPECT_NEAR(holdStill(policy, kPedals, 2.75, 20, s, help), 2.75 + 1.5 + 1.2 + 1.5 + 1.2 + 1.5,
                3 * kFrame);
}

TEST(DrivePolicy, AfterBackingOutItTriesPastOnOneSideThenTheOtherForTwoSeconds) {
    DrivePolicy policy;
    auto reversing = [](const DriveCommand& c) { return c.reverse; };
    auto steerAt = [&](double now) {
        DriveSituation moving = open(5);  // the target dead ahead
        moving.now = now;
        // aimFor has to move the target before decide sees it; with the target itself dead ahead
        // the steer would be 0 and show no side.
        moving.target = policy.aimFor(moving);
        return policy.decide(moving, kPedals).steer;
    };
    const double first = holdStill(policy, kPedals, 0, 5, open(0.2f), reversing);
    ASSERT_GT(first, 0);
    // Backing out ends 1.2 s after it began, so 1.3 falls within the two seconds of passing to one
    // side and 1.2 + 2.1 just beyond them. Either side may come first.
    const int side = steerAt(first + 1.3);
    EXPECT_NE(side, 0) << "aiming to one side";
    EXPECT_EQ(steerAt(first + 1.2 + 2.1), 0) << "straight for the target again";
    const double second = holdStill(policy, kPedals, first + 3.4, 10, open(0.2f), reversing);
    ASSERT_GT(second, 0);
    EXPECT_EQ(steerAt(second + 1.3), -side) << "the other side";
}

TEST(DrivePolicy, DrivingItselfItIsHeldUpWithoutAnyThrottle) {
    DrivePolicy policy;
    auto reversing = [](const DriveCommand& c) { return c.reverse; };
    EXPECT_NEAR(holdStill(policy, kSelfDriving, 0, 5, open(0.5f), reversing), 1.5, kFrame);
}

TEST(DrivePolicy, OnItsSideItIsRightedOnceASecondLaterAndNotAgainAtOnce) {
    DrivePolicy policy;
    DriveSituation s = open(0);
    s.vehicle.up = {1, 0, 0};
    auto righting = [](const DriveCommand& c) { return c.rightVehicle; };
    EXPECT_NEAR(holdStill(policy, kPedals, 0, 3, s, righting), 1.0, kFrame);
    // The three waits share one policy and follow each other in time. It lies on its side
    // throughout, yet the next righting comes four seconds after the first.
    EXPECT_EQ(holdStill(policy, kPedals, 1.1, 4.9, s, righting), -1);
    EXPECT_NEAR(holdStill(policy, kPedals, 4.9, 9, s, righting), 5.0, kFrame);
}

TEST(DrivePolicy, FarFromTheRouteForThreeSecondsItAsksForHelp) {
    DrivePolicy policy;
    DriveSituation s = open(12);
    s.offRoute = 41;
    auto help = [](const DriveCommand& c) { return c.recover; };
    EXPECT_NEAR(holdStill(policy, kPedals, 0, 5, s, help), 3.0, kFrame);
    s.offRoute = 39;
    // Seven seconds is well past the three allowed when far off, and the wait ends before twelve
    // seconds without progress could ask for help too.
    EXPECT_EQ(holdStill(policy, kPedals, 4, 11, s, help), -1) << "near enough to drive back";
    DrivePolicy onTheRoad;
    s.offRoute = 41;
    s.onRoad = true;
    EXPECT_EQ(holdStill(onTheRoad, kPedals, 0, 11, s, help), -1)
        << "the road it is on winds away from the line between checkpoints";
}

TEST(DrivePolicy, GettingNoFurtherAlongTheRouteForTwelveSecondsItAsksForHelp) {
    auto helpAfter = [](float metresPerSecond, double setBackAt, bool onRoad = false) {
        DrivePolicy policy;
        DriveSituation s = open(10);  // moving, so never held up
        s.onRoad = onRoad;
        // 30 * 60 frames end just short of 30 s, at 29.98, so -1 means no help within that time;
        // the case on the road relies on it.
        for (long frame = 0; frame < 30 * 60; ++frame) {
            s.now = frame * kFrame;
            s.progress = 50 + metresPerSecond * static_cast<float>(s.now);
            if (setBackAt >= 0 && s.now >= setBackAt) {
                s.progress -= 30;
            }
            if (policy.decide(s, kPedals).recover) {
                return s.now;
            }
        }
        return -1.0;
    };
    EXPECT_NEAR(helpAfter(0, -1), 12, kFrame) << "round and round on one spot";
    // At 0.2 m/s twelve seconds bring 2.4 m, short of the 3 m that count as getting on; at 0.3
    // they bring 3.6.
    EXPECT_NEAR(helpAfter(0.2f, -1), 12, kFrame) << "creeping: 3 m take 15 s";
    EXPECT_EQ(helpAfter(0.3f, -1), -1) << "3 m every 10 s is getting on";
    EXPECT_NEAR(helpAfter(0, 8), 20, kFrame) << "put back 30 m: counted afresh from there";
    EXPECT_EQ(helpAfter(0, -1, true), -1) << "on the road it waits thirty seconds";
}

// The first row boosts, and each refused row differs from it in one value, so a failure names the
// condition at fault.
TEST(DrivePolicy, BoostsOnlyOnAStraightItFaces) {
    const VehicleControls minusZ{true, true};
    const struct {
        const char* name;
        VehicleControls controls;
        Vec3 forward;
        float degrees, turn, straight, offRoute, speed;
        bool ready, running, boost;
    } cases[] = {
        {"a straight, a full meter", kPedals, {0, 0, 1}, 0, 0, 41, 0, 10, true, false, true},
        {"a boost running goes on", kPedals, {0, 0, 1}, 0, 0, 41, 0, 10, false, true, true},
        {"an empty meter", kPedals, {0, 0, 1}, 0, 0, 41, 0, 10, false, false, false},
        {"a bend coming", kPedals, {0, 0, 1}, 0, 20, 41, 0, 10, true, false, false},
        {"the straight too short", kPedals, {0, 0, 1}, 0, 0, 0, 0, 10, true, false, false},
        {"off its heading", kPedals, {0, 0, 1}, 5, 0, 41, 0, 10, true, false, false},
        {"beside the route", kPedals, {0, 0, 1}, 0, 0, 41, 4, 10, true, false, false},
        {"hardly moving", kPedals, {0, 0, 1}, 0, 0, 41, 0, 3, true, false, false},
        {"a world-axis boost facing away", minusZ, {0, 0, 1}, 0, 0, 41, 0, 10, true, false, false},
        {"a world-axis boost facing its way",
         minusZ,
         {0, 0, -1},
         0,
         0,
         41,
         0,
         10,
         true,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrivePolicy policy;
        DriveSituation s = open(c.speed);
        s.vehicle.forward = c.forward;
        // Up cross forward gives the right-hand side: (1, 0, 0) when facing +z, as in facingNorth,
        // and (-1, 0, 0) when facing -z.
        s.vehicle.right = cross(Vec3::up(), c.forward);
        // Replaces the target from open(), which would lie behind a vehicle facing -z. Five
        // degrees puts it 20 * tan 5 = 1.75 m to the right.
        s.target = s.vehicle.position + c.forward * 20 +
                   s.vehicle.right * (20 * std::tan(c.degrees * kDegToRad));
        s.turnAhead = c.turn;
        s.straightAhead = c.straight;
        s.offRoute = c.offRoute;
        s.boostReady = c.ready;
        s.boostRunning = c.running;
        EXPECT_EQ(policy.decide(s, c.controls).boost, c.boost);
    }
}

}  // namespace
}  // namespace cr
