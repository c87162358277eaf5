#pragma once
// What an input source reports: one variant per device change, in the order it happened.
// Positions are screen pixels with the origin at the bottom left and y pointing up; sources
// that get top-left coordinates from the system flip them before reporting.
#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "platform/core/Math.h"

namespace cr {

// A key went down or up. Repeats while held are not events.
struct KeyEvent {
    int code = 0;  // a cr::Key number
    bool down = false;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct TouchEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;

    friend bool operator==(const TouchEvent&, const TouchEvent&) = default;
};

enum class PointerAction { Move, Down, Up };

// The mouse (or pen). `button` is a cr::PointerButton number; Move ignores it.
struct PointerEvent {
    PointerAction action = PointerAction::Move;
    int button = 0;
    Vec2 position;

    friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

// Sets a named axis (e.g. from the on-screen joystick) until the next event for that name.
struct AxisEvent {
    std::string axis;
    float value = 0.0f;  // -1..1

    friend bool operator==(const AxisEvent&, const AxisEvent&) = default;
};

// The value an axis event stands for: clamped to -1..1, with NaN read as 0.
inline float clampAxisValue(float value) {
    return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

// The mouse wheel turned: notches this event, positive away from the user (scrolling up).
struct ScrollEvent {
    float notches = 0.0f;

    friend bool operator==(const ScrollEvent&, const ScrollEvent&) = default;
};

// A game-pad button went down or up. Several pads read as one.
struct PadButtonEvent {
    int button = 0;  // a cr::PadButton number
    bool down = false;

    friend bool operator==(const PadButtonEvent&, const PadButtonEvent&) = default;
};

// A game-pad axis moved to a new reading: sticks -1..1 (right and up positive), triggers 0..1.
struct PadAxisEvent {
    int axis = 0;  // a cr::PadAxis number
    float value = 0.0f;

    friend bool operator==(const PadAxisEvent&, const PadAxisEvent&) = default;
};

using InputEvent = std::variant<KeyEvent, TouchEvent, PointerEvent, AxisEvent, ScrollEvent,
                                PadButtonEvent, PadAxisEvent>;

}  // namespace cr
