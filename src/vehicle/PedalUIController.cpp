/*
 * Press and release only set the shared flag; the frame update turns it into a pedal value that
 * ramps between 0 and 1.
 */
#include "vehicle/PedalUIController.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "state/GlobalVariable.h"

namespace cr {

float stepPedalInput(float input, bool pressing, float sensitivity, float frameSeconds) {
    // At sensitivity 5 and a 0.02 s frame the step is 0.1, so a press from 0 is full after ten
    // frames.
    float change = sensitivity * frameSeconds;
    return std::clamp(pressing ? input + change : input - change, 0.0f, 1.0f);
}

void PedalUIController::update() {
    input = stepPedalInput(input, pressing, sensitivity, time().frameSeconds());
}

void PedalUIController::OnPointerDown() {
    pressing = true;
}

void PedalUIController::OnPointerUp() {
    pressing = false;
    GlobalVariable::isBrake = false;
}

void PedalUIController::brakeDownBtnScript() {
    pressing = true;
    GlobalVariable::isBrake = true;
}

void PedalUIController::brakeUpBtnScript() {
    pressing = false;
    GlobalVariable::isBrake = false;
}

}  // namespace cr
