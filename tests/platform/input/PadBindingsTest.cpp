// The pad table: control names to pad buttons and stick sides, entries in name order, the
// shipped table readable, and bad files rejected with the file and entry named.
#include "platform/input/PadBindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/input/PadCode.h"

namespace cr {
namespace {

// Entries are sorted by control name whatever their order in the file: "RightTrigger" is written
// before "LeftStickLeft" but comes after it, and "Y" comes after "DpadDown". A control with a list
// gives one entry for each name, in the list's order.
TEST(PadBindings, ControlNamesBecomeButtonsAndStickSidesInNameOrder) {
    const PadBindingsResult read = parsePadBindings(R"({
        "_comment": "a note",
        "deadZone": 0.25,
        "buttons": {"RightTrigger": "AccelerateButton", "LeftStickLeft": ["LeftButton", "Left"],
                    "_comment": "a note among the entries", "Start": "Canvas/PauseButton"},
        "keys": {"Y": "Return", "DpadDown": "Escape"},
        "axes": {"Horizontal": "LeftX", "Throttle": "RightTrigger"}})",
                                                    "pad.json");
    ASSERT_TRUE(read.ok()) << read.error;
    // A control is either a button or one side of an axis. For an axis side the button is -1 and
    // the last number gives the direction, -1 or 1; a trigger uses 1. For a button the axis is -1
    // and the direction 0.
    const PadControl leftSide{-1, PadAxis::LeftX, -1};
    const PadControl trigger{-1, PadAxis::RightTrigger, 1};
    const PadControl start{PadButton::Start, -1, 0};
    PadBindings expected;
    expected.deadZone = 0.25f;
    expected.buttons = {{leftSide, "LeftButton"},
                        {leftSide, "Left"},
                        {trigger, "AccelerateButton"},
                        {start, "Canvas/PauseButton"}};
    expected.keys = {{{PadButton::DpadDown, -1, 0}, Key::Escape},
                     {{PadButton::Y, -1, 0}, Key::Return}};
    expected.axes = {{"Horizontal", PadAxis::LeftX}, {"Throttle", PadAxis::RightTrigger}};
    EXPECT_EQ(read.bindings, expected);

    // Every section may be left out. An empty object reads as the default bindings, whose dead
    // zone is 0.3.
    const PadBindingsResult empty = parsePadBindings("{}", "pad.json");
    ASSERT_TRUE(empty.ok()) << empty.error;
    EXPECT_EQ(empty.bindings, PadBindings{});
    EXPECT_EQ(empty.bindings.deadZone, 0.3f);
}

// Each name is turned into a control and back, then tried on a fresh Input: not held before the
// event, held after it. A name tied to the wrong button or axis side fails the second check even
// if it reads back correctly.
TEST(PadBindings, EveryControlNameReadsBackAndHoldsAsItsButtonOrSide) {
    struct Case {
        const char* name;
        InputEvent event;  // what holds it
    };
    // The signs fix the directions: left and down are negative, right and up are positive. Axis
    // readings are 0.5, which is past the dead zone of 0.3 used in the loop.
    const Case cases[] = {
        {"A", PadButtonEvent{PadButton::A, true}},
        {"Back", PadButtonEvent{PadButton::Back, true}},
        {"LeftStickPress", PadButtonEvent{PadButton::LeftStickPress, true}},
        {"DpadRight", PadButtonEvent{PadButton::DpadRight, true}},
        {"LeftStickLeft", PadAxisEvent{PadAxis::LeftX, -0.5f}},
        {"LeftStickRight", PadAxisEvent{PadAxis::LeftX, 0.5f}},
        {"RightStickUp", PadAxisEvent{PadAxis::RightY, 0.5f}},
        {"RightStickDown", PadAxisEvent{PadAxis::RightY, -0.5f}},
        {"LeftTrigger", PadAxisEvent{PadAxis::LeftTrigger, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PadControl control = padControlFromName(c.name);
        EXPECT_EQ(padControlName(control), c.name);
        Input input;
        EXPECT_FALSE(padControlHeld(input, control, 0.3f));
        const InputEvent events[] = {c.event};
        input.beginFrame(events, 1.0f / 60.0f);
        EXPECT_TRUE(padControlHeld(input, control, 0.3f));
        // The reading must be greater than the dead zone, so 0.5 against 0.5 is not held. Buttons
        // are left out because they have no reading to compare.
        if (!control.isButton()) {
            EXPECT_FALSE(padControlHeld(input, control, 0.5f)) << "not past a dead zone of 0.5";
        }
    }
    // An unknown name gives a default PadControl instead of an error, so callers compare against
    // it to detect a misspelling.
    EXPECT_EQ(padControlFromName("a"), PadControl{}) << "names are matched exactly";
    EXPECT_EQ(padAxisFromName("RightY"), PadAxis::RightY);
    // Axis names and control names are separate sets: "LeftStickLeft" is one side of an axis and
    // cannot stand for the whole axis.
    EXPECT_EQ(padAxisFromName("LeftStickLeft"), -1);
}

TEST(PadBindings, ABadFileIsRejectedNamingTheFileAndTheEntry) {
    struct Case {
        std::string text;
        std::string message;  // the start of the error
    };
    const std::string file = "content/input/pad.json: ";
    const Case cases[] = {
        {R"({"buttons": {"Strat": "PauseButton"}})",
         file + "buttons.\"Strat\": unknown pad control; known controls: A, B, X, Y, Back"},
        {R"({"buttons": {"A": 3}})",
         file + "buttons.\"A\": the button must be an object name, not 3"},
        {R"({"buttons": {"A": ""}})", file + "buttons.\"A\": the button must be an object name"},
        {R"({"buttons": {"A": []}})",
         file + "buttons.\"A\": the button must be an object name, not []"},
        {R"({"buttons": {"A": ["Play", null]}})",
         file + "buttons.\"A\": the button must be an object name, not null"},
        {R"({"keys": {"Y": "Retrun"}})",
         file + "keys.\"Y\": the key must be a key name, not \"Retrun\"; known names: "},
        {R"({"keys": {"Upp": "Return"}})", file + "keys.\"Upp\": unknown pad control"},
        {R"({"axes": {"Horizontal": "LeftStickLeft"}})",
         file + "axes.\"Horizontal\": the pad axis must be one of LeftX, LeftY, RightX, RightY, "
                "LeftTrigger, RightTrigger, not \"LeftStickLeft\""},
        {R"({"axes": {"": "LeftX"}})", file + "axes.\"\": the axis name must not be empty"},
        {R"({"deadZone": 1})",
         file + "\"deadZone\" must be a number from 0 up to (not including) 1, not 1"},
        {R"({"deadZone": -0.1})", file + "\"deadZone\" must be a number from 0 up to"},
        {R"({"deadZone": "0.3"})", file + "\"deadZone\" must be a number"},
        {R"({"buttons": []})", file + "\"buttons\" must be an object, not []"},
        {R"({"button": {}})", file + "unknown field \"button\" (expected"},
        {R"([])", file + "the file must be an object"},
        {"{\n  \"buttons\": {,\n}", file + "line 2, column 15: invalid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PadBindingsResult read = parsePadBindings(c.text, "content/input/pad.json");
        EXPECT_FALSE(read.ok());
        // Compares only the start of the message. If the error is shorter than expected, substr
        // returns what there is and the comparison fails with the full text shown.
        EXPECT_EQ(read.error.substr(0, c.message.size()), c.message) << read.error;
    }
}

// Reads the real content file, so changing the bindings checked here means changing this test with
// it.
TEST(PadBindings, TheShippedTableReadsAndDrivesWithTheTriggersAndTheLeftStick) {
    const PadBindingsResult read =
        loadPadBindings(std::filesystem::path(CR_CONTENT_DIR) / "input" / "pad.json");
    ASSERT_TRUE(read.ok()) << read.error;
    // Collects the names bound to one control in table order. A misspelt control name would become
    // the default PadControl, and the list would most likely come back empty and fail the
    // comparison.
    auto buttonsOf = [&](const char* control) {
        std::vector<std::string> names;
        for (const PadButtonBinding& b : read.bindings.buttons) {
            if (b.control == padControlFromName(control)) {
                names.push_back(b.button);
            }
        }
        return names;
    };
    EXPECT_EQ(buttonsOf("RightTrigger"), std::vector<std::string>{"AccelerateButton"});
    EXPECT_EQ(buttonsOf("LeftTrigger"), (std::vector<std::string>{"BrakeButton", "Brake"}));
    EXPECT_EQ(buttonsOf("LeftStickLeft"), (std::vector<std::string>{"LeftButton", "Left"}));
    EXPECT_EQ(buttonsOf("LeftStickRight"), (std::vector<std::string>{"RightButton", "Right"}));
    EXPECT_EQ(buttonsOf("X"), (std::vector<std::string>{"BoostButton", "Booster"}));
    EXPECT_EQ(buttonsOf("Start"), (std::vector<std::string>{"PauseButton", "ResumeButton"}));
    // Keys and axes are compared as whole lists, so an extra entry fails as well as a missing one;
    // the button checks cover only the controls they name.
    EXPECT_EQ(read.bindings.keys,
              (std::vector<PadKeyBinding>{{padControlFromName("Y"), Key::Return}}));
    EXPECT_EQ(read.bindings.axes, (std::vector<PadAxisBinding>{{"Horizontal", PadAxis::LeftX}}));
}

}  // namespace
}  // namespace cr
