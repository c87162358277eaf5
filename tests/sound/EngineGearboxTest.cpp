/*
 * Checks the engine model on plain numbers, with no scene or audio. stepEngine picks the gear and
 * eases the rpm over one time step, and engineTargetRpm gives the rpm that the easing heads for.
 * The expected values are worked out from the ratios of a default GearboxTuning, so a change to
 * those defaults means reworking the speeds and rpm here. stepEngine returns the new state, and a
 * test that spans several steps feeds it back in.
 */
#include "vehicle/EngineGearbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cr {
namespace {

// The default box: 1st to 5th at 3.3, 2.1, 1.5, 1.15, 0.92 through 7.2 on 0.35 m wheels, so
// first gear turns 647.9 rpm per metre per second.
constexpr float kFirstRpmPerSpeed = 60.0f / (2.0f * 3.14159265f) / 0.35f * 7.2f * 3.3f;

struct GearCase {
    const char* what;
    int gear;
    float speed;
    bool grounded;
    int expectedGear;
};

TEST(EngineGearbox, TheBoxShiftsOneGearAtATimeWithRoomBetweenUpAndDown) {
    // The speeds sit just either side of the shift points. First turns about 648 rpm per m/s, so
    // 8.9 gives 5770 and 9.0 gives 5834, around 5800. Second turns about 413, so 7 gives 2888 and
    // 5.9 gives 2434, around 2800.
    const GearCase cases[] = {
        {"standing in first", 1, 0, true, 1},
        {"first below the shift point", 1, 8.9f, true, 1},
        {"first past 5800 rpm goes up", 1, 9.0f, true, 2},
        {"one gear a step however fast", 1, 30, true, 2},
        {"second held where first would rev high", 2, 7, true, 2},
        {"second below 2800 rpm comes down", 2, 5.9f, true, 1},
        {"fifth stays at the top", 5, 40, true, 5},
        {"backwards is reverse", 3, -1, true, -1},
        {"reverse stays at any speed backwards", -1, -9, true, -1},
        {"rolling forward again is first", -1, 0, true, 1},
        {"in the air the gear holds", 2, 30, false, 2},
    };
    const GearboxTuning box;
    for (const GearCase& c : cases) {
        SCOPED_TRACE(c.what);
        const EngineState next = stepEngine(box, {c.gear, 3000}, {c.speed, 1, c.grounded}, 0.02f);
        EXPECT_EQ(next.gear, c.expectedGear);
    }
}

TEST(EngineGearbox, TheRpmFollowsTheSpeedInGearAndRevsFreelyOffTheRoad) {
    const GearboxTuning box;
    EXPECT_NEAR(engineTargetRpm(box, 1, {8, 0, true}), 8 * kFirstRpmPerSpeed, 0.5f);
    EXPECT_NEAR(engineTargetRpm(box, 2, {8, 0, true}), 8 * kFirstRpmPerSpeed * 2.1f / 3.3f, 0.5f);
    EXPECT_NEAR(engineTargetRpm(box, -1, {-3, 0, true}), 3 * kFirstRpmPerSpeed, 0.5f);
    EXPECT_FLOAT_EQ(engineTargetRpm(box, 3, {0, 0, true}), 900) << "idle";
    EXPECT_FLOAT_EQ(engineTargetRpm(box, 1, {0, 1, true}), 2100) << "launch revs in first";
    // On the road, 20 m/s in fourth would be about 4518 rpm, so 3900 shows that the speed no
    // longer counts.
    EXPECT_FLOAT_EQ(engineTargetRpm(box, 4, {20, 1, false}), 3900) << "free in the air";
    EXPECT_FLOAT_EQ(engineTargetRpm(box, 1, {30, 1, true}), 6800) << "held at the redline";
}

TEST(EngineGearbox, AShiftGlidesDownInAFewHundredthsOfASecond) {
    const GearboxTuning box;
    EngineState state = stepEngine(box, {}, {8.9f, 1, true}, 0.02f);
    EXPECT_EQ(state.gear, 1);
    EXPECT_NEAR(state.rpm, 8.9f * kFirstRpmPerSpeed, 0.5f) << "a fresh engine starts in place";
    state = stepEngine(box, state, {9.1f, 1, true}, 0.02f);
    ASSERT_EQ(state.gear, 2);
    const float settled = 9.1f * kFirstRpmPerSpeed * 2.1f / 3.3f;
    const float first = 8.9f * kFirstRpmPerSpeed;
    // One step of 0.02 s against a time constant of 0.03 s: half the way, then nearly all.
    EXPECT_NEAR(state.rpm, settled + (first - settled) * std::exp(-0.02f / 0.03f), 0.5f);
    // With the step above this makes 0.22 s, over seven time constants: of a gap of about 2000 rpm
    // some 1.3 is left, inside the 2 allowed.
    for (int i = 0; i < 10; ++i) {
        state = stepEngine(box, state, {9.1f, 1, true}, 0.02f);
    }
    EXPECT_NEAR(state.rpm, settled, 2.0f);
}

}  // namespace
}  // namespace cr
