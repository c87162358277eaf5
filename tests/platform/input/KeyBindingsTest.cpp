// The key table: names to key numbers, entries in key order, and bad files rejected with the
// file and entry named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <string>

#include "platform/core/ContentFile.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/KeyCode.h"
#include "platform/input/KeyNames.h"

namespace cr {
namespace {

// The result is sorted by key number, not by place in the file: Space comes first although "Up" is
// written first, and LeftShift comes last. A key with a list yields one entry for each name, in
// the list's order, so Space gives BrakeButton and then Brake.
TEST(KeyBindings, NamesBecomeKeyNumbersInKeyOrderAndNotesAreSkipped) {
    const KeyBindingsResult read = parseKeyBindings(R"({
        "_comment": "a note",
        "bindings": {"Up": "AccelerateButton", "A": "LeftButton", "Space": ["BrakeButton", "Brake"],
                     "_comment": "a note among the entries", "LeftShift": "Canvas/Boost"}})",
                                                    "keys.json");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.bindings, (KeyBindings{{Key::Space, "BrakeButton"},
                                          {Key::Space, "Brake"},
                                          {Key::A, "LeftButton"},
                                          {Key::Up, "AccelerateButton"},
                                          {Key::LeftShift, "Canvas/Boost"}}));
    // A table without entries is valid; it simply binds nothing.
    EXPECT_TRUE(parseKeyBindings(R"({"bindings": {}})", "keys.json").ok());
}

// Checks both directions of the name table, since a name that maps to the right number could still
// be printed differently when the number is turned back into a name.
TEST(KeyBindings, EveryKeyNameReadsBackAsItsNumber) {
    struct Case {
        const char* name;
        int code;
    };
    for (const Case& c : {Case{"Left", Key::Left}, Case{"Right", Key::Right}, Case{"W", Key::W},
                          Case{"Digit7", Key::Digit7}, Case{"F12", Key::F12},
                          Case{"Escape", Key::Escape}, Case{"RightControl", Key::RightControl}}) {
        EXPECT_EQ(keyCodeFromName(c.name), c.code) << c.name;
        EXPECT_EQ(keyName(c.code), c.name) << c.name;
    }
    EXPECT_EQ(keyCodeFromName("left"), 0) << "names are matched exactly";
    // A number without a name gives an empty string, just as an unknown name gives 0, so callers
    // must check for these values.
    EXPECT_EQ(keyName(1), "");
}

// Each case holds one fault, and its message gives the place: the field for faults in the file's
// shape, the key name for faults in an entry, and line and column for broken JSON. Only "_comment"
// is accepted as a note, so "_about" and "_why" are reported like any other unknown name.
TEST(KeyBindings, ABadFileIsRejectedNamingTheFileAndTheEntry) {
    struct Case {
        std::string text;
        const char* message;  // the start of the error
    };
    for (const Case& c : {
             Case{R"({"bindings": {"Lft": "LeftButton"}})",
                  "content/input/keys.json: bindings.\"Lft\": unknown key name; known names: "},
             Case{R"({"bindings": {"Left": 3}})",
                  "content/input/keys.json: bindings.\"Left\": the button must be an object "
                  "name, not 3"},
             Case{R"({"bindings": {"Left": ""}})",
                  "content/input/keys.json: bindings.\"Left\": the button must be an object "
                  "name, not \"\""},
             Case{R"({"bindings": {"Left": []}})",
                  "content/input/keys.json: bindings.\"Left\": the button must be an object "
                  "name, not []"},
             Case{R"({"bindings": {"Left": ["LeftButton", 3]}})",
                  "content/input/keys.json: bindings.\"Left\": the button must be an object "
                  "name, not 3"},
             Case{R"({"binding": {"Left": "LeftButton"}})",
                  "content/input/keys.json: unknown field \"binding\""},
             Case{R"({"_about": "a note", "bindings": {}})",
                  "content/input/keys.json: unknown field \"_about\""},
             Case{R"({"bindings": {"_why": "a note"}})",
                  "content/input/keys.json: bindings.\"_why\": unknown key name"},
             Case{R"({"bindings": ["Left", "LeftButton"]})",
                  "content/input/keys.json: \"bindings\" must be an object"},
             Case{R"([])", "content/input/keys.json: the file must be an object"},
             Case{"{\"bindings\": {\n  \"Left\": \"LeftButton\",\n}}",
                  "content/input/keys.json: line 3, column 1: invalid JSON"},
             Case{"{\"bindings\": {\"Left\": " + std::string(5000, '[') + std::string(5000, ']') +
                      "}}",
                  "content/input/keys.json: nested deeper than"},
         }) {
        const KeyBindingsResult read = parseKeyBindings(c.text, "content/input/keys.json");
        EXPECT_FALSE(read.ok()) << c.text;
        // One bad entry rejects the whole table, so a caller does not get part of the bindings
        // along with an error.
        EXPECT_TRUE(read.bindings.empty()) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the message, such as the list of known names, may change freely.
        EXPECT_EQ(read.error.rfind(c.message, 0), 0u) << read.error;
    }
}

// The table is read as a regular file under the content size limit: a folder, a device or a
// huge file is refused by name, never read.
TEST(KeyBindingsFile, WhatIsNotASmallRegularFileIsRefusedWithItsReason) {
    // The process id keeps test runs at the same time from sharing, and removing, one folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("cr-keys-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path huge = folder / "huge.json";
    { std::ofstream out(huge); }
    // One byte over the limit is the smallest size that must be refused. The stream above is
    // closed by its block before the file is resized.
    std::filesystem::resize_file(huge, kContentFileLimit + 1);
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    // The device matters most here: /dev/zero has no end, so a loader that read first and checked
    // the size later would not return.
    for (const Case& c :
         {Case{"/nonexistent/keys.json", "not found"}, Case{folder, "a directory, not a file"},
          Case{"/dev/zero", "not a regular file"}, Case{huge, "larger than"}}) {
        const KeyBindingsResult read = loadKeyBindings(c.path);
        // The message starts with the full path, then what was being opened, then the reason; the
        // size case checks only the words before the limit.
        EXPECT_EQ(
            read.error.rfind(c.path.string() + ": cannot open the key bindings: " + c.reason, 0),
            0u)
            << read.error;
        EXPECT_TRUE(read.bindings.empty());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace cr
