/*
 * Turns a level time and the held flag into what the opening shows at that moment. The countdown
 * and the caption take their words from the phase, while the card fades by its own times. Nothing
 * is stored, so callers may ask in any order and for any time.
 */
#include "gameplay/OpeningTimeline.h"

#include <algorithm>
#include <cmath>

#include "gameplay/RaceClock.h"

namespace cr {

// Each limit belongs to the phase after it, so 9.0 s is already Return. The tests must stay in
// rising order.
OpeningPhase OpeningTimeline::phaseAt(double seconds, bool held) {
    if (!held) {
        return OpeningPhase::Done;
    }
    if (seconds < kPreviewEnd) {
        return OpeningPhase::Preview;
    }
    if (seconds < kReturnEnd) {
        return OpeningPhase::Return;
    }
    if (seconds < kDriverEnd) {
        return OpeningPhase::Driver;
    }
    if (seconds < kControlsAt) {
        return OpeningPhase::Countdown;
    }
    return seconds < kGoEnd ? OpeningPhase::Go : OpeningPhase::Done;
}

std::string OpeningTimeline::countdownAt(double seconds, bool held) {
    switch (phaseAt(seconds, held)) {
        case OpeningPhase::Countdown:
            // Rounded up, 2.6 s left reads "3"; 0 cannot appear, because the phase turns to Go at
            // kControlsAt.
            return std::to_string(static_cast<int>(std::ceil(kControlsAt - seconds)));
        case OpeningPhase::Go:
            return "GO";
        default:
            return "";
    }
}

std::string OpeningTimeline::captionAt(double seconds, bool held) {
    // Whole seconds left, counted up so that the line never says 0 before the controls come.
    const std::string due =
        "  \u00B7  controls in " +
        std::to_string(static_cast<int>(std::ceil(kControlsAt - std::max(seconds, 0.0)))) + " s";
    switch (phaseAt(seconds, held)) {
        case OpeningPhase::Preview:
            return "Route preview" + due;
        case OpeningPhase::Return:
            return "Back to the start" + due;
        case OpeningPhase::Driver:
            return "Your driver gets in" + due;
        case OpeningPhase::Countdown:
            return "Get ready";
        default:
            return "";
    }
}

float OpeningTimeline::cardAt(double seconds, bool held) {
    const double from = held ? kCardFrom : 0.0;
    const double until = held ? kCardUntil : kLiveCardUntil;
    // Both ramps run past 1 and the smaller one wins: held at 0.75 s, in is 0.5 and out is 12.5,
    // so the card is half shown.
    const double in = (seconds - from) / kFadeSeconds;
    const double out = (until - seconds) / kFadeSeconds;
    return static_cast<float>(std::clamp(std::min(in, out), 0.0, 1.0));
}

std::string OpeningTimeline::levelTitle(int number, const std::string& name) {
    if (number <= 0) {
        return name;
    }
    if (name.empty()) {
        return "Level " + std::to_string(number);
    }
    return std::to_string(number) + " \u00B7 " + name;
}

std::string OpeningTimeline::bestTimeLine(float bestSeconds) {
    // Written as a negation so that NaN, like zero and negative values, counts as no time.
    if (!(bestSeconds > 0)) {
        return "No best time yet";
    }
    const ClockReading best = readClock(bestSeconds);
    return "Best time " + std::to_string(best.minutes) + "M " + std::to_string(best.seconds) + "S";
}

}  // namespace cr
