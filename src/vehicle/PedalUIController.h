#pragma once
// A touch pedal: while any pedal or brake button is held the shared pedal value rises at
// `sensitivity` per second, otherwise it falls; every pedal instance moves it each frame.
// The class-wide values are shared by every pedal of either kind, across scenes.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class PedalUIController : public Behaviour {
public:
    static inline float input = 0;
    static inline bool pressing = false;
    float sensitivity = 5;

    void update() override;
    // Bound to the pedal widget's press and release.
    void OnPointerDown();
    void OnPointerUp();
    // Bound to a brake button's press and release.
    void brakeDownBtnScript();
    void brakeUpBtnScript();

    static void describe(Describe<PedalUIController>& d) {
        d.field("sensitivity", &PedalUIController::sensitivity)
            .operation("OnPointerDown", &PedalUIController::OnPointerDown)
            .operation("OnPointerUp", &PedalUIController::OnPointerUp)
            .operation("brakeDownBtnScript", &PedalUIController::brakeDownBtnScript)
            .operation("brakeUpBtnScript", &PedalUIController::brakeUpBtnScript);
    }
};

// The pedal value one pedal instance leaves after a frame.
float stepPedalInput(float input, bool pressing, float sensitivity, float frameSeconds);

}  // namespace cr
