/*
 * Models an engine's revs and gear from road speed alone. stepEngine picks the gear first when
 * grounded, then asks engineTargetRpm for the revs that gear calls for, then eases the state
 * towards them. State goes in and comes back by value, so nothing is kept here between steps and
 * the caller must hand the last result back in.
 */
#include "vehicle/EngineGearbox.h"

#include <algorithm>
#include <cmath>

namespace cr {

namespace {

constexpr float kRadiansPerSecondToRpm = 60.0f / (2.0f * 3.14159265f);
constexpr float kReverseBelow = -0.5f;  // metres per second backwards before reverse is in

// Gears past the last use the last ratio, and an empty list counts as 1:1, so no gear number can
// index outside the list.
float ratioOf(const GearboxTuning& tuning, int gear) {
    if (tuning.ratios.empty()) {
        return 1;
    }
    const int last = static_cast<int>(tuning.ratios.size());
    const int index = gear < 1 ? 0 : std::min(gear, last) - 1;  // reverse turns like first
    return tuning.ratios[static_cast<std::size_t>(index)];
}

float gearedRpm(const GearboxTuning& tuning, int gear, float speed) {
    const float radius = std::max(0.05f, tuning.wheelRadius);
    return std::abs(speed) / radius * kRadiansPerSecondToRpm * ratioOf(tuning, gear) *
           tuning.finalDrive;
}

// With the default tuning first gear passes 5800 rpm at about 8.9 m/s; second then turns at about
// 3700, still above the 2800 downshift point, so the box stays there.
int gearFor(const GearboxTuning& tuning, int gear, float speed) {
    if (speed < kReverseBelow) {
        return -1;
    }
    if (gear < 1) {
        gear = 1;
    }
    const int top = std::max(1, static_cast<int>(tuning.ratios.size()));
    // One gear a step at most: a box that jumps gears sounds like a fault.
    if (gear < top && gearedRpm(tuning, gear, speed) > tuning.upshiftRpm) {
        return gear + 1;
    }
    if (gear > 1 && gearedRpm(tuning, gear, speed) < tuning.downshiftRpm) {
        return gear - 1;
    }
    return std::min(gear, top);
}

}  // namespace

float engineTargetRpm(const GearboxTuning& tuning, int gear, const EngineInput& input) {
    const float throttle = std::clamp(input.throttle, 0.0f, 1.0f);
    const float free = tuning.idleRpm + throttle * tuning.freeRevRpm;
    float target = input.grounded ? gearedRpm(tuning, gear, input.speed) : free;
    // Lets first gear rev against a slow car: at a standstill with full throttle the target is 900
    // + 3000 * 0.4 = 2100 rpm, not idle.
    if (input.grounded && gear == 1) {
        target = std::max(target, tuning.idleRpm + throttle * tuning.freeRevRpm * 0.4f);
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    return std::clamp(target, tuning.idleRpm, std::max(tuning.idleRpm, tuning.redlineRpm));
}

EngineState stepEngine(const GearboxTuning& tuning, EngineState state, const EngineInput& input,
                       float seconds) {
    if (input.grounded) {
        state.gear = gearFor(tuning, state.gear, input.speed);
    }
    const float target = engineTargetRpm(tuning, state.gear, input);
    if (state.rpm <= 0) {
        state.rpm = target;  // a fresh engine starts where it belongs
        return state;
    }
    // An exponential approach, so the glide hardly depends on step length: a step as long as
    // easeSeconds covers about 63% of the gap. Zero easeSeconds jumps straight to the target.
    const float ease = tuning.easeSeconds > 0
                           ? 1.0f - std::exp(-std::max(0.0f, seconds) / tuning.easeSeconds)
                           : 1.0f;
    state.rpm += (target - state.rpm) * ease;
    return state;
}

}  // namespace cr
