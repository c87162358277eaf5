#pragma once
// The game pad's table (content/input/pad.json): which on-screen buttons and which keys its
// controls press, which named axes its sticks feed, and how far a stick or trigger must move
// before it counts:
//   {"deadZone": 0.3,
//    "buttons": {"RightTrigger": "AccelerateButton", "LeftStickLeft": ["LeftButton", "Left"]},
//    "keys": {"Y": "Return"},
//    "axes": {"Horizontal": "LeftX"}}
// Controls are named as in PadControls.h, keys as in KeyNames.h; a list presses the buttons of
// several layouts, and a name that the shown scene lacks presses nothing. A "_comment" field is
// a note, at the top or among the entries. Guarantees: a file is read whole or rejected with a
// message naming the file and the entry at fault (line and column for broken JSON).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/PadControls.h"

namespace cr {

struct PadButtonBinding {
    PadControl control;
    std::string button;  // the button's object name (or path)

    friend bool operator==(const PadButtonBinding&, const PadButtonBinding&) = default;
};

struct PadKeyBinding {
    PadControl control;
    int key = 0;  // a cr::Key number

    friend bool operator==(const PadKeyBinding&, const PadKeyBinding&) = default;
};

struct PadAxisBinding {
    std::string axis;  // the input axis name it feeds, e.g. "Horizontal"
    int padAxis = 0;   // a cr::PadAxis number

    friend bool operator==(const PadAxisBinding&, const PadAxisBinding&) = default;
};

// Entries in the order of their names, so a frame presses them in the same order on every run.
struct PadBindings {
    static constexpr float kDefaultDeadZone = 0.3f;
    float deadZone = kDefaultDeadZone;
    std::vector<PadButtonBinding> buttons;
    std::vector<PadKeyBinding> keys;
    std::vector<PadAxisBinding> axes;

    friend bool operator==(const PadBindings&, const PadBindings&) = default;
};

struct PadBindingsResult {
    PadBindings bindings;
    std::string error;  // empty when the file was read

    bool ok() const { return error.empty(); }
};

// `sourceName` starts every error message, normally the file name.
PadBindingsResult parsePadBindings(std::string_view text, std::string_view sourceName);
PadBindingsResult loadPadBindings(const std::filesystem::path& path);

}  // namespace cr
