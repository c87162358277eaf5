/*
 * Translates between key numbers and their written names through one constant table. Both lookups
 * and the list used in error messages scan that table in order, so they always agree on which keys
 * exist. There is no state, and unknown input gives 0 or an empty view instead of an exception.
 */
#include "platform/input/KeyNames.h"

#include <array>

#include "platform/input/KeyCode.h"

namespace cr {

namespace {

struct KeyNameEntry {
    std::string_view name;
    int code;
};

// Each name is spelled like its constant. A key added to KeyCode.h also needs a row here, or files
// cannot name it. Names and codes are both unique, so a name turned into a code and back gives the
// same name.
constexpr auto kKeyNames = std::to_array<KeyNameEntry>({
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Return", Key::Return},
    {"Escape", Key::Escape},
    {"Space", Key::Space},
    {"Digit0", Key::Digit0},
    {"Digit1", Key::Digit1},
    {"Digit2", Key::Digit2},
    {"Digit3", Key::Digit3},
    {"Digit4", Key::Digit4},
    {"Digit5", Key::Digit5},
    {"Digit6", Key::Digit6},
    {"Digit7", Key::Digit7},
    {"Digit8", Key::Digit8},
    {"Digit9", Key::Digit9},
    {"A", Key::A},
    {"B", Key::B},
    {"C", Key::C},
    {"D", Key::D},
    {"E", Key::E},
    {"F", Key::F},
    {"G", Key::G},
    {"H", Key::H},
    {"I", Key::I},
    {"J", Key::J},
    {"K", Key::K},
    {"L", Key::L},
    {"M", Key::M},
    {"N", Key::N},
    {"O", Key::O},
    {"P", Key::P},
    {"Q", Key::Q},
    {"R", Key::R},
    {"S", Key::S},
    {"T", Key::T},
    {"U", Key::U},
    {"V", Key::V},
    {"W", Key::W},
    {"X", Key::X},
    {"Y", Key::Y},
    {"Z", Key::Z},
    {"Delete", Key::Delete},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"Right", Key::Right},
    {"Left", Key::Left},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
    {"RightShift", Key::RightShift},
    {"LeftShift", Key::LeftShift},
    {"RightControl", Key::RightControl},
    {"LeftControl", Key::LeftControl},
    {"RightAlt", Key::RightAlt},
    {"LeftAlt", Key::LeftAlt},
});

}  // namespace

int keyCodeFromName(std::string_view name) {
    for (const KeyNameEntry& entry : kKeyNames) {
        if (entry.name == name) {
            return entry.code;
        }
    }
    return 0;
}

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view keyName(int code) {
    for (const KeyNameEntry& entry : kKeyNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return {};
}

std::string knownKeyNames() {
    std::string names;
    for (const KeyNameEntry& entry : kKeyNames) {
        // The separator goes in front of every name but the first, giving "Backspace, Tab, Return"
        // with no trailing comma.
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    }
    return names;
}

}  // namespace cr
