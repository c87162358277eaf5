/*
 * Moves the pedal value shared with PedalUIController through the same stepPedalInput, once start
 * has put it back to zero.
 */
#include "vehicle/SimplePedalUIController.h"

#include "platform/core/Time.h"
#include "state/GlobalVariable.h"

namespace cr {

void SimplePedalUIController::start() {
    // Being static, the values outlive a scene, so a pedal held during a scene change would
    // otherwise carry over.
    input = 0;
    pressing = false;
}

void SimplePedalUIController::update() {
    input = stepPedalInput(input, pressing, sensitivity, time().frameSeconds());
}

void SimplePedalUIController::OnPointerDown() {
    pressing = true;
}

void SimplePedalUIController::OnPointerUp() {
    pressing = false;
    GlobalVariable::isBrake = false;
}

}  // namespace cr
