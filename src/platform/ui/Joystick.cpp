/*
 * Turns one finger's position into a stick reading. pointer_ names the owning finger until it
 * lifts or the stick is disabled, and events from other fingers are ignored. Each new reading goes
 * through publish, so value_, the axes and the knob change together.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiService.h"

namespace cr {

void Joystick::onPointerDown(const PointerEventData& event) {
    if (pointer_) {
        return;  // a second finger does not take the stick from the first
    }
    pointer_ = event.pointerId;
    follow(event.position);
}

void Joystick::onDrag(const PointerEventData& event) {
    if (pointer_ == event.pointerId) {
        follow(event.position);
    }
}

void Joystick::onPointerUp(const PointerEventData& event) {
    if (pointer_ != event.pointerId) {
        return;
    }
    pointer_.reset();
    publish({});
}

// A stick at rest feeds nothing here, so it does not overwrite an axis that another source feeds.
void Joystick::onDisable() {
    // A hidden stick must not leave the car steering.
    if (pointer_ || value_ != Vec2{}) {
        pointer_.reset();
        publish({});
    }
}

void Joystick::follow(Vec2 screenPoint) {
    const UiFrame frame = frameOf(gameObject(), engine().get<UiService>().screenSize());
    // With range 80 and scale 2 the reach is 160 screen pixels, so 80 to the right reads 0.5; the
    // floor of 1 avoids dividing by zero.
    const float reach = std::max(range * frame.scale, 1.0f);
    const Vec2 offset = screenPoint - frame.rect.center();
    publish({std::clamp(offset.x / reach, -1.0f, 1.0f), std::clamp(offset.y / reach, -1.0f, 1.0f)});
}

void Joystick::publish(Vec2 value) {
    value_ = value;
    Input& input = engine().get<Input>();
    if (!horizontalAxis.empty()) {
        input.feedAxis(horizontalAxis, value.x);
    }
    if (!verticalAxis.empty()) {
        input.feedAxis(verticalAxis, value.y);
    }
    if (GameObject* k = knob.get()) {
        if (auto* rect = k->getComponent<UiRect>()) {
            rect->offset = value * range;
        }
    }
}

}  // namespace cr
