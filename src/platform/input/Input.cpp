/*
 * Turns one frame's list of device events into state that stays readable until the next frame.
 * beginFrame is the entry point: it ages what the last frame left behind, sends each event to its
 * handler, then publishes the touches and moves the smoothed axes. Touches are worked on in
 * tracked_ and copied to touches_ for readers, and the primary finger also drives the same pointer
 * position and left button that pointer events do. Axis reads combine three sources at the time of
 * the call: values stored by name, the key axes, and this frame's pointer and wheel movement.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/core/Log.h"

namespace cr {

namespace {

// How fast the key-driven axes follow their keys, in axis units per second.
constexpr float kAxisSpeed = 3.0f;
// Pointer pixels to "Mouse X"/"Mouse Y" units.
constexpr float kPointerAxisScale = 0.1f;
// Wheel notches to "Mouse ScrollWheel" units.
constexpr float kScrollAxisScale = 0.1f;

bool isEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Lands exactly on `to` instead of overshooting: from 0.98 towards 1 with a step of 0.06 gives 1.
// maxStep must not be negative, or the value would move away from its target.
float moveTowards(float from, float to, float maxStep) {
    if (from < to) {
        return std::min(from + maxStep, to);
    }
    return std::max(from - maxStep, to);
}

}  // namespace

// The order matters: startTouchFrame has to age the old phases before new events overwrite them,
// finishTouchFrame has to see every move, and the key axes step last so that a key pressed this
// frame already counts. Held buttons, pad axes and named axis values are not reset here; they
// carry over until an event changes them.
void Input::beginFrame(std::span<const InputEvent> events, float frameSeconds) {
    keys_.clearEdges();
    pointerButtons_.clearEdges();
    padButtons_.clearEdges();
    pointerMovement_ = {};
    scrollNotches_ = 0.0f;
    startTouchFrame();
    for (const auto& event : events) {
        applyEvent(event);
    }
    finishTouchFrame();
    // A NaN or negative frame length would push the smoothed axes away from their keys.
    stepKeyAxes(frameSeconds > 0.0f ? frameSeconds : 0.0f);
}

// The reference points into touches_, which the next beginFrame refills, so copy the touch to keep
// it longer.
const Touch& Input::getTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        throw std::out_of_range("touch index " + std::to_string(index) + " out of range (" +
                                std::to_string(touchCount()) + " touches)");
    }
    return touches_[static_cast<std::size_t>(index)];
}

float Input::getPadAxis(int axis) const {
    if (axis < 0 || axis >= PadAxis::Count) {
        return 0.0f;
    }
    return padAxes_[static_cast<std::size_t>(axis)];
}

// Leaves a value that is already stored untouched, so defining a name late does not reset it.
void Input::defineAxis(std::string_view name) {
    virtualAxes_.try_emplace(std::string(name), 0.0f);
}

// Shares its storage with axis events, so for one name the latest write wins, whichever of the two
// it came from.
void Input::feedAxis(std::string_view name, float value) {
    virtualAxes_.insert_or_assign(std::string(name), clampAxisValue(value));
}

void Input::applyEvent(const InputEvent& event) {
    std::visit(
        [this](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, KeyEvent>) {
                if (e.down) {
                    keys_.press(e.code);
                } else {
                    keys_.release(e.code);
                }
            } else if constexpr (std::is_same_v<T, TouchEvent>) {
                applyTouch(e);
            } else if constexpr (std::is_same_v<T, PointerEvent>) {
                applyPointer(e);
            } else if constexpr (std::is_same_v<T, PadButtonEvent>) {
                if (e.button >= 0 && e.button < PadButton::Count) {
                    e.down ? padButtons_.press(e.button) : padButtons_.release(e.button);
                }
            } else if constexpr (std::is_same_v<T, PadAxisEvent>) {
                if (e.axis >= 0 && e.axis < PadAxis::Count) {
                    padAxes_[static_cast<std::size_t>(e.axis)] = clampAxisValue(e.value);
                }
            } else if constexpr (std::is_same_v<T, ScrollEvent>) {
                // A NaN or infinite turn would poison every reader of the axis this frame.
                if (std::isfinite(e.notches)) {
                    scrollNotches_ += e.notches;
                }
            } else {
                // Takes whatever event type the branches above do not, so a new type added to the
                // variant needs its own branch unless it too carries an axis name and a value.
                virtualAxes_.insert_or_assign(e.axis, clampAxisValue(e.value));
            }
        },
        event);
}

void Input::startTouchFrame() {
    // Must come before the loop, which would otherwise turn an ended touch back into a stationary
    // one and keep it alive.
    std::erase_if(tracked_, [](const TrackedTouch& t) { return isEnd(t.touch.phase); });
    for (auto& t : tracked_) {
        // Taken before a held-back end moves the touch, so that last movement shows in its delta.
        // A finger that lands at (10, 10) and lifts at (14, 10) within one frame reads as Began
        // with no delta, then in the next frame as Ended at (14, 10) with delta (4, 0).
        t.frameStart = t.touch.position;
        if (t.pendingEnd) {
            t.touch.phase = *t.pendingEnd;
            t.touch.position = t.pendingEndPosition;
            t.pendingEnd.reset();
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }
}

void Input::finishTouchFrame() {
    touches_.clear();
    for (auto& t : tracked_) {
        // The net movement of the frame, however many move events it took.
        t.touch.deltaPosition = t.touch.position - t.frameStart;
        touches_.push_back(t.touch);
    }
}

void Input::applyTouch(const TouchEvent& event) {
    if (event.phase == TouchPhase::Began) {
        beginTouch(event);
        return;
    }
    TrackedTouch* tracked = findActiveTouch(event.fingerId);
    if (tracked == nullptr) {
        // The finger went down before we were listening; without its Began there is nothing
        // sensible to report.
        return;
    }
    if (event.phase == TouchPhase::Moved) {
        moveTouch(*tracked, event.position);
    } else if (isEnd(event.phase)) {
        endTouch(*tracked, event);
    }
}

void Input::beginTouch(const TouchEvent& event) {
    if (TrackedTouch* existing = findActiveTouch(event.fingerId)) {
        // A second Began for a finger still down means its end was lost; keep it as one touch.
        moveTouch(*existing, event.position);
        return;
    }
    // Like a phone, only a finger that lands with no other finger down becomes the pointer.
    const bool primary = !anyActiveTouch();
    TrackedTouch tracked;
    tracked.touch = {event.fingerId, TouchPhase::Began, event.position, {}};
    tracked.frameStart = event.position;
    tracked.primary = primary;
    tracked_.push_back(tracked);
    if (primary) {
        // Landing somewhere new is not a drag: counting the jump from the pointer's last place
        // would jerk the "Mouse X" and "Mouse Y" axes.
        movePointerTo(event.position, false);
        pointerButtons_.press(PointerButton::Left);
    }
}

void Input::moveTouch(TrackedTouch& tracked, Vec2 position) {
    tracked.touch.position = position;
    // A finger that lands and moves in the same frame stays Began, so its start is not hidden.
    if (tracked.touch.phase != TouchPhase::Began) {
        tracked.touch.phase = TouchPhase::Moved;
    }
    if (tracked.primary) {
        movePointerTo(position, true);
    }
}

void Input::endTouch(TrackedTouch& tracked, const TouchEvent& event) {
    // The pointer button is released at once even when the touch's own end is held back below, so
    // a tap within one frame gives both button edges in that frame. The primary role is not handed
    // on: fingers still down do not take over the pointer.
    if (tracked.primary) {
        movePointerTo(event.position, true);
        pointerButtons_.release(PointerButton::Left);
    }
    if (tracked.touch.phase == TouchPhase::Began) {
        tracked.pendingEnd = event.phase;
        tracked.pendingEndPosition = event.position;
        return;
    }
    tracked.touch.phase = event.phase;
    tracked.touch.position = event.position;
}

// Skips touches that have ended or are waiting to, so a finger id reused within the same frame
// starts a new touch. The pointer is good only until tracked_ grows or shrinks.
Input::TrackedTouch* Input::findActiveTouch(int fingerId) {
    for (auto& t : tracked_) {
        if (t.touch.fingerId == fingerId && !isEnd(t.touch.phase) && !t.pendingEnd) {
            return &t;
        }
    }
    return nullptr;
}

bool Input::anyActiveTouch() const {
    return std::any_of(tracked_.begin(), tracked_.end(), [](const TrackedTouch& t) {
        return !isEnd(t.touch.phase) && !t.pendingEnd;
    });
}

void Input::applyPointer(const PointerEvent& event) {
    movePointerTo(event.position, true);
    if (event.action == PointerAction::Down) {
        pointerButtons_.press(event.button);
    } else if (event.action == PointerAction::Up) {
        pointerButtons_.release(event.button);
    }
}

void Input::movePointerTo(Vec2 position, bool countsAsMovement) {
    // The first position ever seen is where the pointer starts, not a jump from the origin.
    if (pointerKnown_ && countsAsMovement) {
        // Adds up over the frame's events: 100 to 110 to 105 counts as 5.
        pointerMovement_ = pointerMovement_ + (position - pointerPosition_);
    }
    pointerPosition_ = position;
    pointerKnown_ = true;
}

// With frames of 0.02 s the step is 0.06, so a held key takes an axis from 0 to 1 in 17 frames.
// Releasing it gives a raw value of 0, which does not trigger the reset below, so the axis glides
// back at the same speed.
void Input::stepKeyAxes(float seconds) {
    for (auto& axis : keyAxes_) {
        const float raw = rawValue(axis);
        // Reversing should not have to wind back through zero first.
        if (raw * axis.smoothed < 0.0f) {
            axis.smoothed = 0.0f;
        }
        axis.smoothed = moveTowards(axis.smoothed, raw, kAxisSpeed * seconds);
    }
}

// Opposite keys held together cancel to 0, and two keys for the same direction still count as 1.
float Input::rawValue(const KeyAxis& axis) const {
    auto anyHeld = [this](const std::array<int, 2>& codes) {
        return std::any_of(codes.begin(), codes.end(), [this](int c) { return keys_.held(c); });
    };
    return (anyHeld(axis.positiveKeys) ? 1.0f : 0.0f) - (anyHeld(axis.negativeKeys) ? 1.0f : 0.0f);
}

const Input::KeyAxis* Input::findKeyAxis(std::string_view name) const {
    for (const auto& axis : keyAxes_) {
        if (axis.name == name) {
            return &axis;
        }
    }
    return nullptr;
}

// An empty result means the name is unknown, as distinct from an axis at rest. `raw` matters only
// for the key axes; the mouse axes are never smoothed.
std::optional<float> Input::builtInAxis(std::string_view name, bool raw) const {
    if (const KeyAxis* axis = findKeyAxis(name)) {
        return raw ? rawValue(*axis) : axis->smoothed;
    }
    if (name == "Mouse X") {
        return pointerMovement_.x * kPointerAxisScale;
    }
    if (name == "Mouse Y") {
        return pointerMovement_.y * kPointerAxisScale;
    }
    if (name == "Mouse ScrollWheel") {
        return scrollNotches_ * kScrollAxisScale;
    }
    return std::nullopt;
}

float Input::readAxis(std::string_view name, bool raw) const {
    const auto virtualAxis = virtualAxes_.find(name);
    // A stored 0 falls through to the keys, so a centred on-screen stick does not block the
    // keyboard.
    if (virtualAxis != virtualAxes_.end() && virtualAxis->second != 0.0f) {
        return virtualAxis->second;
    }
    if (auto value = builtInAxis(name, raw)) {
        return *value;
    }
    // A defined name reads as 0 without a warning; the set remembers the names already reported,
    // so a read repeated every frame does not flood the log.
    if (virtualAxis == virtualAxes_.end() && log_ != nullptr && warnedAxes_.emplace(name).second) {
        log_->warning("input: unknown axis \"" + std::string(name) + "\" reads as 0");
    }
    return 0.0f;
}

float Input::getAxis(std::string_view name) const {
    return readAxis(name, false);
}

float Input::getAxisRaw(std::string_view name) const {
    return readAxis(name, true);
}

}  // namespace cr
