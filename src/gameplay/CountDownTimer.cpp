#include "gameplay/CountDownTimer.h"

#include "platform/core/Time.h"

namespace cr {

void CountDownTimer::update() {
    CountDownTimerMethod();
}

void CountDownTimer::CountDownTimerMethod() {
    // A float sum of 1/60 s steps loses seconds past a quarter of an hour; keep the sum in
    // double and take over any value written to msec from outside.
    if (!elapsedValid_ || static_cast<float>(elapsed_) != msec) {
        elapsed_ = msec;
        elapsedValid_ = true;
    }
    elapsed_ += time().frameSeconds();
    msec = static_cast<float>(elapsed_);

    const int s = static_cast<int>(elapsed_);
    const int h = s / 3600;
    hr = h % 12;
    if (hr == 0 && s >= 3600) {
        hr = 12;
    }
    min = (s / 60) % 60;
    sec = s;
    if (Text* label = countDownTime.get()) {
        label->text = setTimeFomate(static_cast<float>(hr)) + ":" +
                      setTimeFomate(static_cast<float>(min)) + ":" +
                      setTimeFomate(static_cast<float>(s % 60));
    }
}

std::string CountDownTimer::setTimeFomate(float time) {
    const int whole = static_cast<int>(time);
    return time >= 10 ? std::to_string(whole) : "0" + std::to_string(whole);
}

}  // namespace cr
