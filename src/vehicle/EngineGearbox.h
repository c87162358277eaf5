#pragma once
// An engine and gearbox for the ear only: they never push the car. The rpm comes from road
// speed through the gear's ratio; past upshiftRpm the box goes up a gear (so the rpm drops by
// the two ratios' step) and below downshiftRpm it comes down one. The two are far enough apart
// that a shift never bounces straight back. The rpm eases towards its target, so a shift
// glides down in a tenth of a second instead of jumping; standing or in the air, the throttle
// revs it freely.
#include <vector>

namespace cr {

struct GearboxTuning {
    std::vector<float> ratios{3.3f, 2.1f, 1.5f, 1.15f, 0.92f};  // first gear first
    float finalDrive = 7.2f;
    float wheelRadius = 0.35f;  // metres
    float idleRpm = 900;
    float upshiftRpm = 5800;
    float downshiftRpm = 2800;
    float redlineRpm = 6800;
    float freeRevRpm = 3000;    // above idle at full throttle, with no grip to hold it
    float easeSeconds = 0.03f;  // the rpm's time constant
};

struct EngineState {
    int gear = 1;  // 1 is first; -1 is reverse
    float rpm = 0;
};

struct EngineInput {
    float speed = 0;     // metres per second along the car, negative backwards
    float throttle = 0;  // 0..1 of the pedal, whichever way it drives
    bool grounded = true;
};

// The rpm the engine heads for in `gear` at `input`'s speed.
float engineTargetRpm(const GearboxTuning& tuning, int gear, const EngineInput& input);
// One step of `seconds`: the gear for the speed, then the rpm eased towards its target.
EngineState stepEngine(const GearboxTuning& tuning, EngineState state, const EngineInput& input,
                       float seconds);

}  // namespace cr
