#pragma once
// The level clock: counts game time upwards from the scene's start value and shows it as
// hh:mm:ss on a 12-hour face (00 in the first hour, then 1..12). It stands still at time
// scale 0. Seconds are summed in double precision so the face does not drift in long runs.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace cr {

class CountDownTimer : public Behaviour {
public:
    float msec = 0;  // elapsed seconds (the name notwithstanding)
    int sec = 0;     // whole seconds in total
    int min = 0;     // 0..59
    int hr = 0;      // 0 in the first hour, then 1..12
    Handle<Text> countDownTime;

    void update() override;

    // One clock step: add the frame's game time and refresh the label.
    void CountDownTimerMethod();
    // Two digits below 10 ("07"), the plain whole number from 10 up.
    static std::string setTimeFomate(float time);

    static void describe(Describe<CountDownTimer>& d) {
        d.field("msec", &CountDownTimer::msec)
            .field("countDownTime", &CountDownTimer::countDownTime)
            .operation("CountDownTimerMethod", &CountDownTimer::CountDownTimerMethod);
    }

private:
    double elapsed_ = 0;
    bool elapsedValid_ = false;
};

}  // namespace cr
