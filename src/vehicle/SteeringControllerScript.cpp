/*
 * Runs a touch steering wheel as two states, held and free. Each update either turns the wheel by
 * the change in the finger's angle or looks for a new grab while easing the wheel back to
 * straight; onGui draws the result. Touches have y up and the GUI has y down, so the code keeps a
 * centre for the first and a rectangle for the second, and both must be changed together.
 */
#include "vehicle/SteeringControllerScript.h"

#include <algorithm>
#include <cmath>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {
namespace {

constexpr float kDeadZonePixels = 20;
constexpr float kSizeOfWidth = 0.3f;
constexpr float kHeightOfSize = 0.93f;

bool isEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

void SteeringControllerScript::start() {
    steeringWheelIsTouching = false;
    SteeringWheelInit();
}

void SteeringControllerScript::update() {
    SteeringWheelControlling();
}

Vec2 SteeringControllerScript::screenSize() const {
    return engine().get<Gui>().screenSize();
}

void SteeringControllerScript::SteeringWheelInit() {
    const Vec2 screen = screenSize();
    _steeringWheelGuiScale = kSizeOfWidth * screen.x;
    if (steeringWheelMaxHeight > 0) {
        _steeringWheelGuiScale =
            std::min(_steeringWheelGuiScale, steeringWheelMaxHeight * screen.y);
    }
    const float height = kHeightOfSize * _steeringWheelGuiScale;
    const float top =
        steeringWheelBottom > 0 ? screen.y * (1 - steeringWheelBottom) - height : 0.4f * screen.y;
    steeringWheelTextureRect = {0.01f * screen.x, top, _steeringWheelGuiScale, height};
    const GuiRect& r = steeringWheelTextureRect;
    steeringWheelWheelCenter = {r.x + r.width / 2, screen.y - r.y - r.height / 2};
    steeringWheelsteerAngle = 0;
}

// Measured from straight up, by the arccosine of the direction's y part. A point on the centre has
// no direction and gives 0; the clamp stops rounding from pushing the ratio past 1, where acos
// gives NaN.
float SteeringControllerScript::fingerAngle(Vec2 p) const {
    const Vec2 v = p - steeringWheelWheelCenter;
    const float length = v.length();
    if (length < 1e-6f) {
        return 0;
    }
    return std::acos(std::clamp(v.y / length, -1.0f, 1.0f)) * kRadToDeg;
}

void SteeringControllerScript::SteeringWheelControlling() {
    if (steeringWheelIsTouching) {
        followFinger();
    } else {
        waitForGrab();
    }
}

void SteeringControllerScript::followFinger() {
    isTranparent = false;
    // Other fingers are skipped, so a pedal can be pressed while the wheel is held.
    for (const Touch& t : engine().get<Input>().touches()) {
        if (t.fingerId != touchId) {
            continue;
        }
        touchPos = t.position;
        if (isEnd(t.phase)) {
            steeringWheelIsTouching = false;  // this frame still turns the wheel
        }
    }
    const float a = fingerAngle(touchPos);
    // Near the centre the angle jumps about with every pixel.
    if ((touchPos - steeringWheelWheelCenter).length() > kDeadZonePixels) {
        // The finger angle is unsigned, so which side the finger is on says which way it turned.
        if (touchPos.x > steeringWheelWheelCenter.x) {
            steeringWheelsteerAngle -= a - steeringWheelOldAngle;
        } else {
            steeringWheelsteerAngle += a - steeringWheelOldAngle;
        }
    }
    steeringWheelsteerAngle = std::clamp(steeringWheelsteerAngle, -steeringWheelMaximumsteerAngle,
                                         steeringWheelMaximumsteerAngle);
    // Updated inside the dead zone too, so a finger leaving it turns the wheel only by its latest
    // movement and not by all it did near the centre.
    steeringWheelOldAngle = a;
}

void SteeringControllerScript::waitForGrab() {
    isTranparent = true;
    const float height = screenSize().y;
    for (const Touch& t : engine().get<Input>().touches()) {
        if (t.phase != TouchPhase::Began) {
            continue;
        }
        // The touch's y is flipped to match the GUI rectangle.
        if (steeringWheelTextureRect.contains({t.position.x, height - t.position.y})) {
            steeringWheelIsTouching = true;
            // Starting from the finger's own angle means the grab itself does not turn the wheel,
            // wherever it lands.
            steeringWheelOldAngle = fingerAngle(t.position);
            touchId = t.fingerId;
        }
    }
    returnToStraight();
}

void SteeringControllerScript::returnToStraight() {
    float& angle = steeringWheelsteerAngle;
    if (std::fabs(angle) < 1e-6f) {
        return;
    }
    const float r = steeringWheelResetPosspeed * time().frameSeconds();
    // Snapping to zero when the step exceeds what is left keeps the wheel from swinging past
    // straight: at 200 degrees a second a 0.02 s frame moves 4 degrees, so 3 left becomes 0.
    if (std::fabs(r) > std::fabs(angle)) {
        angle = 0;
    } else {
        angle += angle > 0 ? -r : r;
    }
}

bool SteeringControllerScript::shown() const {
    if (GlobalVariable::gamePause || GlobalVariable::levelFailed || GlobalVariable::levelComp) {
        return false;
    }
    const std::string mode = readSetting(engine().get<SettingsStore>(), keys::controller);
    // Any stored value but "accel" shows the wheel.
    return mode != "accel";
}

void SteeringControllerScript::onGui() {
    Gui& gui = engine().get<Gui>();
    // Set even when the wheel is hidden; it tints the rest of the pass too.
    gui.color = {1, 1, 1, (isTranparent ? 80.0f : 180.0f) / 255.0f};
    if (!shown()) {
        return;
    }
    // The rotation applies to the GUI matrix, so it is undone after the wheel or later drawing
    // would turn with it.
    gui.saveMatrix();
    // A positive GUI rotation is clockwise on screen, the wheel's angle positive anticlockwise.
    gui.rotateAroundPivot(-steeringWheelsteerAngle,
                          steeringWheelTextureRect.center() + steeringWheelPivotPos);
    gui.drawTexture(steeringWheelTextureRect, steeringWheelTexture);
    gui.restoreMatrix();
}

}  // namespace cr
