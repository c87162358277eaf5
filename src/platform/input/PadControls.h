#pragma once
// The pad's controls as content files name them: each button ("A", "Start", "DpadUp"), each
// stick direction ("LeftStickLeft", "RightStickUp") and each trigger ("RightTrigger"). A
// control is held while its button is down, or while its axis is past the dead zone on its
// side. Names are matched exactly, case included.
#include <string>
#include <string_view>

namespace cr {

class Input;

struct PadControl {
    int button = -1;    // a cr::PadButton number, or -1 for an axis control
    int axis = -1;      // a cr::PadAxis number, or -1 for a button control
    int direction = 0;  // the axis side that holds it: -1 or +1

    bool isButton() const { return button >= 0; }
    friend bool operator==(const PadControl&, const PadControl&) = default;
};

// Null-like (button and axis -1) for a name that is no control.
PadControl padControlFromName(std::string_view name);
std::string_view padControlName(const PadControl& control);
// Every control name, comma separated, for error messages.
std::string knownPadControlNames();

// -1 for a name that is no axis: "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger",
// "RightTrigger".
int padAxisFromName(std::string_view name);
std::string knownPadAxisNames();

bool padControlHeld(const Input& input, const PadControl& control, float deadZone);

}  // namespace cr
