#pragma once
// An on-screen stick: the finger that lands on it drags the reading, which is its offset from
// the widget's centre divided by `range` (reference pixels), clamped to -1..1 per axis, and is
// fed to the named input axes every time it changes; lifting the finger feeds 0. `knob`, when
// set, is moved to follow the finger within the range. It needs a raycast-target graphic
// (usually an Image) on its object to be hit.
//   {"type": "Joystick", "horizontalAxis": "Horizontal", "range": 80, "knob": "#Stick/Knob"}
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandler.h"

namespace cr {

class Joystick : public Behaviour, public PointerHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis;  // empty: the stick feeds no vertical axis
    float range = 80;          // reference pixels from the centre to full deflection
    Handle<GameObject> knob;

    Vec2 value() const { return value_; }
    bool held() const { return pointer_.has_value(); }

    void onPointerDown(const PointerEventData& event) override;
    void onDrag(const PointerEventData& event) override;
    void onPointerUp(const PointerEventData& event) override;
    void onDisable() override;

    static void describe(Describe<Joystick>& d) {
        d.field("horizontalAxis", &Joystick::horizontalAxis)
            .field("verticalAxis", &Joystick::verticalAxis)
            .field("range", &Joystick::range)
            .field("knob", &Joystick::knob);
    }

private:
    void follow(Vec2 screenPoint);
    void publish(Vec2 value);

    std::optional<int> pointer_;  // the finger that holds the stick
    Vec2 value_;
};

}  // namespace cr
