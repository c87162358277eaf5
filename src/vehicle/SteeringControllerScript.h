#pragma once
// The on-screen steering wheel: one finger turns it by circling the wheel's centre, half a turn
// either way at most, and a released wheel springs back to straight at a fixed speed. Only a
// touch that begins on the wheel grabs it, so a finger sliding over from a pedal does not.
// The angle is published class-wide; no vehicle reads it, so the wheel is a visual control.
// Screen geometry is taken once at start: the wheel stays put if the screen size changes.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/ui/Gui.h"

namespace cr {

class SteeringControllerScript : public Behaviour {
public:
    static inline float steeringWheelMaximumsteerAngle = 180;  // degrees either way
    static inline float steeringWheelsteerAngle = 0;           // degrees; positive = turned left

    float _steeringWheelGuiScale = 0;        // pixels
    Vec2 steeringWheelPivotPos;              // from the wheel rectangle's centre, pixels
    float steeringWheelResetPosspeed = 200;  // degrees per second
    std::string steeringWheelTexture;
    bool steeringWheelIsTouching = false;
    GuiRect steeringWheelTextureRect;  // GUI space: origin top left, y down
    Vec2 steeringWheelWheelCenter;     // touch space: origin bottom left, y up
    float steeringWheelOldAngle = 0;
    int touchId = -1;
    Vec2 touchPos;
    bool isTranparent = false;
    // Room left for the driving buttons, as parts of the screen height; 0 keeps the wheel at
    // 0.3 of the width with its top at 0.4 of the height. maxHeight caps the wheel's size;
    // bottom sets its lower edge above the screen's.
    float steeringWheelMaxHeight = 0;
    float steeringWheelBottom = 0;

    void start() override;
    void update() override;
    void onGui() override;

    void SteeringWheelInit();
    void SteeringWheelControlling();

    // Unsigned degrees (0..180) between the screen's up and the line from the centre to `p`.
    float fingerAngle(Vec2 p) const;
    // Whether the wheel is drawn this GUI pass.
    bool shown() const;

    static void describe(Describe<SteeringControllerScript>& d) {
        d.field("steeringWheelPivotPos", &SteeringControllerScript::steeringWheelPivotPos)
            .field("steeringWheelResetPosspeed",
                   &SteeringControllerScript::steeringWheelResetPosspeed)
            .field("steeringWheelTexture", &SteeringControllerScript::steeringWheelTexture)
            .field("steeringWheelMaxHeight", &SteeringControllerScript::steeringWheelMaxHeight)
            .field("steeringWheelBottom", &SteeringControllerScript::steeringWheelBottom);
    }

private:
    void followFinger();
    void waitForGrab();
    void returnToStraight();
    Vec2 screenSize() const;
};

}  // namespace cr
