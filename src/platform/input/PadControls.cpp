/*
 * Maps the pad control names used in content files to button or axis numbers and back, and tells
 * whether a control is held. One constant table serves lookups in both directions as well as the
 * list shown in error messages, so a new entry reaches all of them at once. Pad axes have a
 * separate name list, because a whole axis has no side.
 */
#include "platform/input/PadControls.h"

#include <array>

#include "platform/input/Input.h"
#include "platform/input/PadCode.h"

namespace cr {

namespace {

struct ControlName {
    std::string_view name;
    PadControl control;
};

// Unused fields get the same values as PadControl's defaults, so comparing whole controls in
// padControlName works for one built elsewhere.
constexpr PadControl button(int b) {
    return {b, -1, 0};
}
constexpr PadControl axisSide(int a, int direction) {
    return {-1, a, direction};
}

// Each stick axis appears twice, once per side, while triggers have only the positive side because
// they rest at 0.
constexpr auto kControls = std::to_array<ControlName>({
    {"A", button(PadButton::A)},
    {"B", button(PadButton::B)},
    {"X", button(PadButton::X)},
    {"Y", button(PadButton::Y)},
    {"Back", button(PadButton::Back)},
    {"Guide", button(PadButton::Guide)},
    {"Start", button(PadButton::Start)},
    {"LeftStickPress", button(PadButton::LeftStickPress)},
    {"RightStickPress", button(PadButton::RightStickPress)},
    {"LeftShoulder", button(PadButton::LeftShoulder)},
    {"RightShoulder", button(PadButton::RightShoulder)},
    {"DpadUp", button(PadButton::DpadUp)},
    {"DpadDown", button(PadButton::DpadDown)},
    {"DpadLeft", button(PadButton::DpadLeft)},
    {"DpadRight", button(PadButton::DpadRight)},
    {"LeftStickLeft", axisSide(PadAxis::LeftX, -1)},
    {"LeftStickRight", axisSide(PadAxis::LeftX, 1)},
    {"LeftStickDown", axisSide(PadAxis::LeftY, -1)},
    {"LeftStickUp", axisSide(PadAxis::LeftY, 1)},
    {"RightStickLeft", axisSide(PadAxis::RightX, -1)},
    {"RightStickRight", axisSide(PadAxis::RightX, 1)},
    {"RightStickDown", axisSide(PadAxis::RightY, -1)},
    {"RightStickUp", axisSide(PadAxis::RightY, 1)},
    {"LeftTrigger", axisSide(PadAxis::LeftTrigger, 1)},
    {"RightTrigger", axisSide(PadAxis::RightTrigger, 1)},
});

// The position is the axis number, so the order must match PadAxis in PadCode.h: "RightX" at index
// 2 is PadAxis::RightX.
constexpr auto kAxisNames = std::to_array<std::string_view>(
    {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"});

}  // namespace

PadControl padControlFromName(std::string_view name) {
    for (const ControlName& entry : kControls) {
        if (entry.name == name) {
            return entry.control;
        }
    }
    return {};
}

std::string_view padControlName(const PadControl& control) {
    for (const ControlName& entry : kControls) {
        if (entry.control == control) {
            return entry.name;
        }
    }
    // Reached for a control not in the table, such as a trigger with direction -1.
    return {};
}

std::string knownPadControlNames() {
    std::string names;
    for (const ControlName& entry : kControls) {
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    }
    return names;
}

int padAxisFromName(std::string_view name) {
    for (std::size_t i = 0; i < kAxisNames.size(); ++i) {
        if (kAxisNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string knownPadAxisNames() {
    std::string names;
    for (std::string_view name : kAxisNames) {
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return names;
}

bool padControlHeld(const Input& input, const PadControl& control, float deadZone) {
    if (control.isButton()) {
        return input.getPadButton(control.button);
    }
    // A default control, as returned for an unknown name, has neither button nor axis and is never
    // held.
    if (control.axis < 0) {
        return false;
    }
    // Multiplying by the direction makes the wanted side positive. With a dead zone of 0.3,
    // LeftStickLeft at a reading of -0.5 gives 0.5 and is held; at +0.5 it gives -0.5 and is not.
    // A reading exactly on the dead zone does not count.
    return input.getPadAxis(control.axis) * static_cast<float>(control.direction) > deadZone;
}

}  // namespace cr
