#pragma once
// The plain pedal: the same shared value and pointer handling, no brake operations.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "vehicle/PedalUIController.h"

namespace cr {

class SimplePedalUIController : public Behaviour {
public:
    // The very same class-wide values as PedalUIController's.
    static inline float& input = PedalUIController::input;
    static inline bool& pressing = PedalUIController::pressing;
    float sensitivity = 5;

    void start() override;
    void update() override;
    void OnPointerDown();
    void OnPointerUp();

    static void describe(Describe<SimplePedalUIController>& d) {
        d.field("sensitivity", &SimplePedalUIController::sensitivity)
            .operation("OnPointerDown", &SimplePedalUIController::OnPointerDown)
            .operation("OnPointerUp", &SimplePedalUIController::OnPointerUp);
    }
};

}  // namespace cr
