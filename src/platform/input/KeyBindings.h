#pragma once
// The desktop's keys for the on-screen buttons a phone player touches, read from a content
// file (content/input/keys.json):
//   {"bindings": {"Left": "LeftButton", "A": "LeftButton", "Space": "BrakeButton"}}
// Each entry maps a key name (KeyNames.h) to the object name of a button, or to a list of
// names (one key for the buttons of several layouts: "Space": ["BrakeButton", "Brake"]); a
// name that the shown scene lacks presses nothing. A "_comment" field is a note, at the top or
// among the entries. Guarantees: a file is read whole or rejected with a message naming the file
// and the entry at fault (line and column for broken JSON).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

struct KeyBinding {
    int key = 0;         // a cr::Key number
    std::string button;  // the button's object name (or path)

    friend bool operator==(const KeyBinding&, const KeyBinding&) = default;
};

// In key-number order (names of one key in file order), so a frame presses them in the same
// order on every run.
using KeyBindings = std::vector<KeyBinding>;

struct KeyBindingsResult {
    KeyBindings bindings;
    std::string error;  // empty when the file was read

    bool ok() const { return error.empty(); }
};

// `sourceName` starts every error message, normally the file name.
KeyBindingsResult parseKeyBindings(std::string_view text, std::string_view sourceName);
KeyBindingsResult loadKeyBindings(const std::filesystem::path& path);

}  // namespace cr
