/*
 * Checks the JSON form of recorded input in both directions: parsing text or a file into events
 * and frame times, and formatting them back into text. Exact expected strings fix the layout that
 * is written, and reading that text back shows that no value changes on the way. Bad input must
 * give an error that starts with the file's name and says where the fault is. Frames without a
 * recorded time count as 1/60 second when read, which lets the writer leave the list out when all
 * frames have that time.
 */
#include "platform/input/TimelineFormat.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/ContentFile.h"
#include "platform/input/KeyCode.h"
#include "platform/input/PadCode.h"

namespace cr {
namespace {

// Covers each kind of event with the smallest set of fields it needs. Several events may share a
// frame, as at 5, 6, 9 and 11, and they keep their order in the file.
TEST(InputTimeline, readsEveryKindOfEvent) {
    // Keys, pad buttons and pad axes are stored as numbers, so renumbering those constants would
    // change the meaning of saved files: here padButton 14 must read as DpadRight and padAxis 5 as
    // RightTrigger. A pointer move has no button field and reads as button 0. The scroll of -1.5
    // is accepted, as scrolling is not held to the -1 to 1 range of axes.
    const char* text = R"({ "version": 1, "events": [
      { "frame": 0, "key": 13, "down": true },
      { "frame": 3, "key": 13, "down": false },
      { "frame": 5, "touch": 0, "phase": "began", "x": 100, "y": 200 },
      { "frame": 5, "touch": 0, "phase": "canceled", "x": 100.5, "y": -2 },
      { "frame": 6, "pointer": "move", "x": 10, "y": 20 },
      { "frame": 6, "pointer": "down", "button": 0, "x": 10, "y": 20 },
      { "frame": 7, "pointer": "up", "button": 2, "x": 11, "y": 20 },
      { "frame": 9, "axis": "Horizontal", "value": 0.5 },
      { "frame": 9, "scroll": -1.5 },
      { "frame": 10, "padButton": 14, "down": true },
      { "frame": 11, "padButton": 0, "down": false },
      { "frame": 11, "padAxis": 5, "value": 0.75 },
      { "frame": 12, "padAxis": 1, "value": -1 }
    ] })";
    const TimelineResult result = parseTimeline(text, "run.json");
    ASSERT_TRUE(result.ok()) << result.error;
    const Timeline expected = {
        {0, KeyEvent{Key::Return, true}},
        {3, KeyEvent{Key::Return, false}},
        {5, TouchEvent{0, TouchPhase::Began, {100, 200}}},
        {5, TouchEvent{0, TouchPhase::Canceled, {100.5f, -2}}},
        {6, PointerEvent{PointerAction::Move, 0, {10, 20}}},
        {6, PointerEvent{PointerAction::Down, PointerButton::Left, {10, 20}}},
        {7, PointerEvent{PointerAction::Up, PointerButton::Middle, {11, 20}}},
        {9, AxisEvent{"Horizontal", 0.5f}},
        {9, ScrollEvent{-1.5f}},
        {10, PadButtonEvent{PadButton::DpadRight, true}},
        {11, PadButtonEvent{PadButton::A, false}},
        {11, PadAxisEvent{PadAxis::RightTrigger, 0.75f}},
        {12, PadAxisEvent{PadAxis::LeftY, -1.0f}},
    };
    EXPECT_EQ(result.timeline, expected);
}

// The events field must be present, but its list may be empty; leaving the field out is an error
// in the cases further down.
TEST(InputTimeline, emptyEventListIsValid) {
    const TimelineResult result = parseTimeline(R"({"version": 1, "events": []})", "empty.json");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.timeline.empty());
}

// One faulty file: a name shown when the case fails, the text to parse, and the pieces the error
// has to contain.
struct BadTimeline {
    const char* name;
    std::string text;
    // Each piece is searched for on its own, so the wording between them can change without
    // touching the cases.
    std::vector<std::string> mustMention;
};

// An event list around one event, so each case shows only what is wrong.
std::string withEvents(const std::string& events) {
    // The text goes between the list brackets unchanged, so it may hold several events separated
    // by commas; the cases that expect a fault in events[1] or events[2] rely on this.
    return R"({"version": 1, "events": [)" + events + "]}";
}

// Each file has one fault and is otherwise valid, so the error can only come from that fault. The
// cases go from broken JSON through the file's outer fields to single events, and faults in an
// event are named by its index from 0, followed by the field where one is to blame.
TEST(InputTimeline, rejectsBadFilesNamingWhereTheFaultIs) {
    // Lines and columns count from 1: the stray @ follows two spaces on the third line, hence 3:3,
    // and an empty file fails at 1:1. The number 2e74602 is valid JSON but too large for a double,
    // so it is refused instead of becoming infinity. Key 10000000000 does not fit in 32 bits. In
    // the last case two events at frame 2 are fine, and only the step back to frame 1 is refused,
    // so equal frames are allowed but falling ones are not.
    const std::vector<BadTimeline> cases = {
        // Broken JSON: the position of the offending character.
        {"stray character", "{\n  \"version\": 1,\n  @\n}", {"bad.json:3:3: invalid JSON"}},
        {"bad literal on second line",
         "{\"version\": 1,\n\"events\": [ tru ]}",
         {"bad.json:2:", "invalid JSON"}},
        {"cut short", "{\"version\": 1,\n \"events\": [", {"bad.json:2:", "invalid JSON"}},
        {"empty file", "", {"bad.json:1:1: invalid JSON"}},
        {"number beyond a double",
         R"({"version": 1, "events": [2e74602]})",
         {"bad.json: a number out of range"}},
        {"nested too deep",
         std::string(5000, '[') + std::string(5000, ']'),
         {"bad.json: nested deeper than 100 levels"}},
        // Shape of the file.
        {"top level not an object", "[]", {"bad.json: top level", "object"}},
        {"version missing", R"({"events": []})", {"missing field \"version\""}},
        {"version unsupported", R"({"version": 2, "events": []})", {"version", "2"}},
        {"events missing", R"({"version": 1})", {"missing field \"events\""}},
        {"events not a list", R"({"version": 1, "events": {}})", {"events", "array"}},
        {"unknown top-level field",
         R"({"version": 1, "events": [], "fps": 60})",
         {"unknown field \"fps\""}},
        // Events.
        {"event not an object", withEvents("3"), {"events[0]", "object"}},
        {"frame missing",
         withEvents(R"({"key": 13, "down": true})"),
         {"events[0]", "missing field \"frame\""}},
        {"frame negative",
         withEvents(R"({"frame": -1, "key": 13, "down": true})"),
         {"events[0].frame", "between 0"}},
        {"frame fractional",
         withEvents(R"({"frame": 1.5, "key": 13, "down": true})"),
         {"events[0].frame", "whole number"}},
        {"pad button out of the layout",
         withEvents(R"({"frame": 0, "padButton": 15, "down": true})"),
         {"events[0].padButton", "between 0 and 14", "15"}},
        {"pad button by name",
         withEvents(R"({"frame": 0, "padButton": "A", "down": true})"),
         {"events[0].padButton", "whole number"}},
        {"pad button down missing",
         withEvents(R"({"frame": 0, "padButton": 1})"),
         {"events[0]", "missing field \"down\""}},
        {"pad axis out of the layout",
         withEvents(R"({"frame": 0, "padAxis": -1, "value": 0})"),
         {"events[0].padAxis", "between 0 and 5", "-1"}},
        {"pad axis value too far",
         withEvents(R"({"frame": 0, "padAxis": 0, "value": 1.5})"),
         {"events[0].value", "between -1 and 1", "1.5"}},
        {"pad axis with a stray field",
         withEvents(R"({"frame": 0, "padAxis": 0, "value": 0, "down": true})"),
         {"events[0]", "unknown field \"down\""}},
        {"no event kind",
         withEvents(R"({"frame": 0, "down": true})"),
         {"events[0]", "needs one of"}},
        {"two event kinds",
         withEvents(R"({"frame": 0, "key": 13, "axis": "H", "down": true})"),
         {"events[0]", "both \"key\" and \"axis\""}},
        {"misspelt field",
         withEvents(R"({"frame": 0, "pointer": "down", "buton": 0, "button": 0, "x": 0, "y": 0})"),
         {"events[0]", "unknown field \"buton\""}},
        {"key down missing",
         withEvents(R"({"frame": 0, "key": 13, "down": true}, {"frame": 1, "key": 13})"),
         {"events[1]", "missing field \"down\""}},
        {"key down not a bool",
         withEvents(R"({"frame": 0, "key": 13, "down": "yes"})"),
         {"events[0].down", "true or false", "\"yes\""}},
        {"key given by name",
         withEvents(R"({"frame": 0, "key": "Return", "down": true})"),
         {"events[0].key", "key number", "\"Return\""}},
        {"key out of range",
         withEvents(R"({"frame": 0, "key": 10000000000, "down": true})"),
         {"events[0].key", "between"}},
        {"touch phase unknown",
         withEvents(R"({"frame": 0, "touch": 0, "phase": "start", "x": 0, "y": 0})"),
         {"events[0].phase", "\"began\"", "\"start\""}},
        {"touch position missing",
         withEvents(R"({"frame": 0, "touch": 0, "phase": "began", "x": 0})"),
         {"events[0]", "missing field \"y\""}},
        {"touch position not a number",
         withEvents(R"({"frame": 0, "touch": 0, "phase": "began", "x": "0", "y": 0})"),
         {"events[0].x", "number"}},
        {"pointer press without button",
         withEvents(R"({"frame": 0, "pointer": "down", "x": 0, "y": 0})"),
         {"events[0]", "missing field \"button\""}},
        {"pointer action unknown",
         withEvents(R"({"frame": 0, "pointer": "drag", "x": 0, "y": 0})"),
         {"events[0].pointer", "\"move\""}},
        {"pointer button negative",
         withEvents(R"({"frame": 0, "pointer": "up", "button": -1, "x": 0, "y": 0})"),
         {"events[0].button", "between 0"}},
        {"axis value out of range",
         withEvents(R"({"frame": 0, "axis": "Steer", "value": 1.5})"),
         {"events[0].value", "between -1 and 1"}},
        {"axis value not a number",
         withEvents(R"({"frame": 0, "axis": "Steer", "value": null})"),
         {"events[0].value", "number"}},
        {"axis name empty",
         withEvents(R"({"frame": 0, "axis": "", "value": 0})"),
         {"events[0].axis", "empty"}},
        {"frames out of order",
         withEvents(
             R"({"frame": 2, "key": 13, "down": true}, {"frame": 2, "key": 13, "down": false},
                       {"frame": 1, "key": 32, "down": true})"),
         {"events[2].frame", "before", "frame order"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineResult result = parseTimeline(c.text, "bad.json");
        // Stops at the first case that is wrongly accepted, because the checks below need an error
        // text to look at.
        ASSERT_FALSE(result.ok());
        // Events read before the fault are dropped too: some cases have a good event ahead of the
        // bad one, and the timeline must still be empty.
        EXPECT_TRUE(result.timeline.empty());
        // A match at position 0 means that the error begins with the name passed to parseTimeline,
        // whether a line number or a description follows it.
        EXPECT_EQ(result.error.rfind("bad.json:", 0), 0u) << result.error;
        for (const auto& fragment : c.mustMention) {
            EXPECT_NE(result.error.find(fragment), std::string::npos)
                << "expected \"" << fragment << "\" in: " << result.error;
        }
    }
}

// A frame time must be greater than 0 and at most 1 second. InputRecorder keeps to the same limits
// when recording, so a refused value points to a file that was written or edited another way.
TEST(InputTimeline, rejectsBadFrameTimesNamingTheFrame) {
    // The index in the message is the frame's number, as the list holds one time for each frame
    // from 0. In the negative case two good times come first, so the fault is reported at
    // frameSeconds[2].
    const std::vector<BadTimeline> cases = {
        {"not a list",
         R"({"version": 1, "events": [], "frameSeconds": 0.016})",
         {"bad.json: frameSeconds: must be an array"}},
        {"a word",
         R"({"version": 1, "events": [], "frameSeconds": [0.016, "fast"]})",
         {"bad.json: frameSeconds[1]: must be a number"}},
        {"zero",
         R"({"version": 1, "events": [], "frameSeconds": [0]})",
         {"bad.json: frameSeconds[0]: must be more than 0 and at most 1 second, not 0"}},
        {"negative",
         R"({"version": 1, "events": [], "frameSeconds": [0.02, 0.02, -0.02]})",
         {"bad.json: frameSeconds[2]: must be more than 0"}},
        {"longer than a second",
         R"({"version": 1, "events": [], "frameSeconds": [1.5]})",
         {"bad.json: frameSeconds[0]: must be more than 0 and at most 1 second, not 1.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineResult result = parseTimeline(c.text, "bad.json");
        ASSERT_FALSE(result.ok());
        for (const auto& fragment : c.mustMention) {
            EXPECT_NE(result.error.find(fragment), std::string::npos) << result.error;
        }
    }
}

// Goes through the file system, unlike the tests that pass text: a file that cannot be opened and
// a file with broken content must both be reported under their full path.
TEST(InputTimeline, loadNamesTheFileItCouldNotRead) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("input_timeline_load_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto broken = dir / "broken.json";
    std::ofstream(broken) << "{\n\n   x";
    // Sparse, so the test costs no disk; only its size counts.
    const auto huge = dir / "huge.json";
    std::ofstream(huge) << "{";
    // Just one byte over the limit, so the test also fails if the limit is checked loosely. The
    // stream that wrote the brace was a temporary and is already closed here.
    std::filesystem::resize_file(huge, kContentFileLimit + 1);

    // The directory and /dev/null both exist, so it is their type that rules them out. /dev/null
    // would otherwise read as an empty file and be reported as broken JSON, which hides the real
    // mistake.
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {dir / "missing.json", "cannot open input timeline: not found"},
        {dir, "directory"},
        {broken, ":3:4: invalid JSON"},
        {huge, "cannot open input timeline: larger than 32 MB"},
        {"/dev/null", "cannot open input timeline: not a regular file"},
    };
    for (const auto& [path, fragment] : cases) {
        SCOPED_TRACE(path.string());
        const TimelineResult result = loadTimeline(path);
        ASSERT_FALSE(result.ok());
        // The path has to come first in the message, as the name does when text is parsed
        // directly.
        EXPECT_EQ(result.error.rfind(path.string(), 0), 0u) << result.error;
        EXPECT_NE(result.error.find(fragment), std::string::npos) << result.error;
    }
    std::filesystem::remove_all(dir);
}

// Fixes the written text exactly: one event on a line, the frame first, then the kind, then its
// other fields. With a stable layout, two recordings can be compared line by line.
TEST(InputTimeline, writesOneEventPerLineInFieldOrder) {
    const Timeline timeline = {
        {0, KeyEvent{Key::Return, true}},
        {5, TouchEvent{1, TouchPhase::Moved, {100, 0.1f}}},
        {6, PointerEvent{PointerAction::Down, PointerButton::Right, {10, 20}}},
        {9, AxisEvent{"Horizontal", -0.5f}},
        {9, ScrollEvent{2}},
    };
    // Numbers are written as short as they can be: 100 has no decimals, and 0.1f appears as 0.1
    // and not as the longer decimal value of the stored float. The last event has no comma after
    // it, since JSON does not allow one.
    EXPECT_EQ(formatTimeline(timeline),
              "{ \"version\": 1, \"events\": [\n"
              "  {\"frame\":0,\"key\":13,\"down\":true},\n"
              "  {\"frame\":5,\"touch\":1,\"phase\":\"moved\",\"x\":100,\"y\":0.1},\n"
              "  {\"frame\":6,\"pointer\":\"down\",\"button\":1,\"x\":10,\"y\":20},\n"
              "  {\"frame\":9,\"axis\":\"Horizontal\",\"value\":-0.5},\n"
              "  {\"frame\":9,\"scroll\":2}\n"
              "] }\n");
}

// A recorded pad drive replays exactly: each reading as the pad gave it, to the last bit.
TEST(InputTimeline, padEventsAreWrittenOnePerLineAndReadBackUnchanged) {
    // 12345/32767 has no exact decimal form. Six digits, 0.376751, are enough here to pick out the
    // same float when read back, and the comparison at the end confirms it. Start is pressed at
    // frame 2 and released at frame 4 to cover both values of "down".
    const Timeline timeline = {
        {2, PadButtonEvent{PadButton::Start, true}},
        {3, PadAxisEvent{PadAxis::LeftX, 12345.0f / 32767.0f}},
        {3, PadAxisEvent{PadAxis::RightTrigger, 1.0f}},
        {4, PadButtonEvent{PadButton::Start, false}},
    };
    const std::string text = formatTimeline(timeline);
    EXPECT_EQ(text,
              "{ \"version\": 1, \"events\": [\n"
              "  {\"frame\":2,\"padButton\":6,\"down\":true},\n"
              "  {\"frame\":3,\"padAxis\":0,\"value\":0.376751},\n"
              "  {\"frame\":3,\"padAxis\":5,\"value\":1},\n"
              "  {\"frame\":4,\"padButton\":6,\"down\":false}\n"
              "] }\n");
    // The text just compared is the text that is parsed, so the test covers the real output of the
    // writer and not a copy written by hand.
    const TimelineResult read = parseTimeline(text, "pad.json");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.timeline, timeline);
}

// A run in a window keeps the time of every frame, so its replay steps the game the same way.
TEST(InputTimeline, frameTimesAreWrittenTenToALineAndReadBackUnchanged) {
    // One event against twelve frame times: the two lists are independent, and a time is kept for
    // frames in which nothing happened.
    const Timeline timeline = {{1, KeyEvent{Key::Return, true}}};
    // Twelve times fill one line of ten and start a second, which checks the break between lines
    // and the end of a line that is not full. The last value, 1/60, needs eight digits:
    // 0.016666668 reads back as the same float, while the shorter 0.01666667 is nearer to a
    // neighbouring one.
    const FrameTimes times{{0.015f, 0.016f, 0.017f, 0.018f, 0.019f, 0.02f, 0.021f, 0.022f, 0.023f,
                            0.024f, 0.025f, 1.0f / 60.0f}};
    const std::string text = formatTimeline(timeline, times);
    EXPECT_EQ(text,
              "{ \"version\": 1, \"events\": [\n"
              "  {\"frame\":1,\"key\":13,\"down\":true}\n"
              "],\n\"frameSeconds\": [\n"
              "  0.015,0.016,0.017,0.018,0.019,0.02,0.021,0.022,0.023,0.024,\n"
              "  0.025,0.016666668\n"
              "] }\n");
    const TimelineResult read = parseTimeline(text, "window.json");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.timeline, timeline);
    // Exact comparison of floats is intended: a time that differs in its last bit would make the
    // replay step differently from the recorded run.
    EXPECT_EQ(read.frameTimes, times);
}

// A file without the list, one with an empty list and one with a list that is too short are all
// valid. Files without frame times therefore still replay, each frame taking 1/60 second.
TEST(InputTimeline, framesWithoutARecordedTimeReadAsTheHeadlessFrame) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<float> expected;  // frames 0, 1, 2 and 1000
    };
    const float headless = 1.0f / 60.0f;
    // In the last case frames 0 and 1 take their times from the list, 0.05 and 0.025, and frame 2
    // is the first one past its end.
    const std::vector<Case> cases = {
        {"a file without frame times",
         R"({"version": 1, "events": []})",
         {headless, headless, headless, headless}},
        {"an empty list",
         R"({"version": 1, "events": [], "frameSeconds": []})",
         {headless, headless, headless, headless}},
        {"frames past the list",
         R"({"version": 1, "events": [], "frameSeconds": [0.05, 0.025]})",
         {0.05f, 0.025f, headless, headless}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineResult read = parseTimeline(c.text, "run.json");
        ASSERT_TRUE(read.ok()) << read.error;
        // Frame 1000 lies far past each list, so this also checks that the lookup compares the
        // frame with the list's length before reading from it.
        const std::vector<float> got = {read.frameTimes.secondsOf(0), read.frameTimes.secondsOf(1),
                                        read.frameTimes.secondsOf(2),
                                        read.frameTimes.secondsOf(1000)};
        EXPECT_EQ(got, c.expected);
    }
}

// Headless recordings keep the form they always had: no list of equal times.
TEST(InputTimeline, framesAllAtTheHeadlessTimeWriteNoFrameTimes) {
    FrameTimes times;
    // All thirty times equal the default exactly, which is the condition for leaving the list out.
    // Nothing is lost, because a missing time is read back as this same value.
    times.seconds.assign(30, 1.0f / 60.0f);
    EXPECT_TRUE(times.allDefault());
    // Compares with the text written when no times are given at all, so the field name must be
    // missing too, not just the numbers.
    EXPECT_EQ(formatTimeline({}, times), formatTimeline({}));
    // An empty event list still puts its closing bracket on a line of its own, the same frame as
    // around a filled list.
    EXPECT_EQ(formatTimeline({}), "{ \"version\": 1, \"events\": [\n] }\n");
}

}  // namespace
}  // namespace cr
