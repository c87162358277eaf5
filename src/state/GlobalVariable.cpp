/*
 * Clears the per-level flags and cpNo, while currentLevel, carSpeed, totCoin and levelTime keep
 * their values.
 */
#include "state/GlobalVariable.h"

namespace cr {

void GlobalVariable::reset() {
    levelComp = false;
    levelFailed = false;
    gamePause = false;
    isBrake = false;
    isHandBrake = false;
    inWater = false;
    cpNo = 0;
}

}  // namespace cr
