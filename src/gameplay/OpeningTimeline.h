#pragma once
// The level's opening by level time: what the camera, the driver and the screen show while the
// controls are held back, one table for all three so that they never drift apart. A level
// whose vehicle drives from the start gets only the card with its name and best time.
//   0 .. 9 s   the camera flies along the route to the finish
//   9 .. 12 s  and back over it to the start
//   12 .. 16 s the driver walks to the car and gets in
//   16 .. 19 s "3", "2", "1" behind the car; "GO" as the controls appear, for a second
// The caption says what is going on and when the controls come, so a tap that cannot skip
// the opening is never left unanswered.
#include <string>

#include "gameplay/GameController.h"

namespace cr {

enum class OpeningPhase { Preview, Return, Driver, Countdown, Go, Done };

struct OpeningTimeline {
    static constexpr double kPreviewEnd = 9.0;
    static constexpr double kReturnEnd = 12.0;
    static constexpr double kDriverEnd = 16.0;
    static constexpr double kControlsAt = GameController::kControlsDelaySeconds;
    static constexpr double kGoEnd = kControlsAt + 1.0;
    // The card with the level's name and best time, and how long it takes to fade.
    static constexpr double kCardFrom = 0.5;
    static constexpr double kCardUntil = 7.0;
    static constexpr double kLiveCardUntil = 4.0;  // on a level that drives from the start
    static constexpr double kFadeSeconds = 0.5;
    // The last stretch of the driver's phase, in which the camera settles behind the car.
    static constexpr double kSettleSeconds = 0.8;

    // `held`: the controls wait for the opening (the level's controller holds them back).
    static OpeningPhase phaseAt(double seconds, bool held);
    // "3", "2", "1" in the last three seconds before the controls, "GO" for one after.
    static std::string countdownAt(double seconds, bool held);
    // The line under the picture while the controls wait; empty once they are there.
    static std::string captionAt(double seconds, bool held);
    // How much of the card shows, 0..1, fading in and out.
    static float cardAt(double seconds, bool held);

    // "3 · Canyon Run": the number on the level's button (1 for the first level) and the name
    // the player knows it by; a scene that is no level (number 0) shows its name alone.
    static std::string levelTitle(int number, const std::string& name);
    // The stored best time as the finished panel shows it, or that there is none yet.
    static std::string bestTimeLine(float bestSeconds);
};

}  // namespace cr
