/*
 * Records input events and frame times with InputRecorder, saves them to a file and reads that
 * file back through ScriptedInput, so the writer and the reader are held to the same format.
 * Values a file may not hold are fed in too, to check that they are corrected or refused while
 * recording and cannot spoil the saved file. Each test works in its own scratch directory, made
 * before it and removed after it. The last test covers saves that fail: the error names the
 * target, what was there stays, and no temporary file is left behind.
 */
#include "platform/input/InputRecorder.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/ScriptedInput.h"

namespace cr {
namespace {

class InputRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name separates tests within one process, and the process id separates test
        // processes running at the same time, so parallel runs do not delete each other's files.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               (std::string("input_recorder_") + info->name() + "_" + std::to_string(::getpid()));
        // Process ids get reused, so a directory left by a killed run could have this very name;
        // clearing it first gives the test an empty start.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Binary mode keeps line endings as they are on disk, so the result can be compared byte for
    // byte with the formatter's output.
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir_;
};

TEST_F(InputRecorderTest, savedRecordingLoadsBackAsTheSameEvents) {
    InputRecorder recorder;
    const std::vector<InputEvent> frame0 = {KeyEvent{Key::Return, true}, KeyEvent{Key::F12, false},
                                            KeyEvent{-5, true}};
    // The positions include values such as 0.1f, 1e-7f and 123.456f that binary floats cannot hold
    // exactly. They compare equal after loading only if the text carries enough digits to give
    // back the same float.
    const std::vector<InputEvent> frame4 = {
        TouchEvent{0, TouchPhase::Began, {100, 200}},
        TouchEvent{0, TouchPhase::Moved, {100.25f, 0.1f}},
        TouchEvent{1, TouchPhase::Stationary, {-3.5f, 1e-7f}},
        TouchEvent{1, TouchPhase::Ended, {123.456f, 7}},
        TouchEvent{0, TouchPhase::Canceled, {1e9f, 3}},
    };
    // The second axis name holds quotes and a non-ASCII letter, so the round trip also depends on
    // the name being escaped in the JSON and decoded again.
    const std::vector<InputEvent> frame9 = {
        PointerEvent{PointerAction::Move, 0, {10, 20}},
        PointerEvent{PointerAction::Move, 3, {10.5f, 20}},
        PointerEvent{PointerAction::Down, PointerButton::Left, {10, 20}},
        PointerEvent{PointerAction::Up, PointerButton::Middle, {0.3f, 0.7f}},
        AxisEvent{"Horizontal", -0.123f},
        AxisEvent{"Steer \"left\" \u00e9", 1.0f},
        ScrollEvent{-0.375f},
    };
    recorder.record(0, frame0);
    // A frame without events is a valid call and leaves nothing to find: the replay's frame 1 is
    // empty below.
    recorder.record(1, {});
    recorder.record(4, frame4);
    recorder.record(9, frame9);
    recorder.record(12, {});

    const auto path = dir_ / "run.json";
    const SaveResult saved = recorder.save(path);
    ASSERT_TRUE(saved.ok()) << saved.error;

    const TimelineResult loaded = ScriptedInput::load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    // Comparing whole timelines also checks the order of events across frames; the per-frame
    // checks below test the replay's lookup.
    EXPECT_EQ(loaded.timeline, recorder.timeline());

    const ScriptedInput replay(loaded.timeline);
    EXPECT_EQ(replay.eventsForFrame(0), frame0);
    EXPECT_EQ(replay.eventsForFrame(4), frame4);
    EXPECT_EQ(replay.eventsForFrame(9), frame9);
    EXPECT_TRUE(replay.eventsForFrame(1).empty());
}

TEST_F(InputRecorderTest, recordingAlwaysSavesALoadableTimeline) {
    InputRecorder recorder;
    const std::vector<InputEvent> late = {KeyEvent{Key::B, true}};
    const std::vector<InputEvent> early = {KeyEvent{Key::A, true}};
    // Axis values are clamped to -1 to 1, so 1.5 becomes 1 and -7 becomes -1, while NaN and an
    // infinite scroll become 0. The parser refuses axis values outside that range, and JSON has no
    // way to write NaN or infinity.
    const std::vector<InputEvent> axes = {
        AxisEvent{"Steer", 1.5f}, AxisEvent{"Throttle", -7.0f},
        AxisEvent{"Brake", std::numeric_limits<float>::quiet_NaN()},
        ScrollEvent{std::numeric_limits<float>::infinity()}};
    recorder.record(5, late);
    recorder.record(2, early);  // filed before frame 5
    // A second batch for frame 5 is added behind the first: the B key comes before the axes in the
    // expected list.
    recorder.record(5, axes);
    // A negative frame throws and adds nothing; the expected list holds the A key once, at frame
    // 2.
    EXPECT_THROW(recorder.record(-1, early), std::invalid_argument);

    const auto path = dir_ / "run.json";
    ASSERT_TRUE(recorder.save(path).ok());
    const TimelineResult loaded = ScriptedInput::load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    const Timeline expected = {
        {2, KeyEvent{Key::A, true}},   {5, KeyEvent{Key::B, true}},
        {5, AxisEvent{"Steer", 1.0f}}, {5, AxisEvent{"Throttle", -1.0f}},
        {5, AxisEvent{"Brake", 0.0f}}, {5, ScrollEvent{0.0f}},
    };
    EXPECT_EQ(loaded.timeline, expected);
}

// Every frame's time is kept, from frame 0; what no file could hold is put right on the way in.
TEST_F(InputRecorderTest, frameTimesAreSavedForTheReplayToStepBy) {
    InputRecorder recorder;
    recorder.recordFrameSeconds(0, 0.02f);
    recorder.recordFrameSeconds(1, 0.035f);
    recorder.recordFrameSeconds(3, 0.0f);  // a clock that stood still: the headless frame
    recorder.recordFrameSeconds(4, 7.0f);  // a stall: held to the longest a file holds
    recorder.recordFrameSeconds(5, 0.04f);
    recorder.recordFrameSeconds(5, 0.045f);  // the same frame again: the latest time
    EXPECT_THROW(recorder.recordFrameSeconds(-1, 0.02f), std::invalid_argument);
    const float headless = 1.0f / 60.0f;
    // The list is indexed by frame. Entry 2 was never recorded and is filled with the headless
    // time, entry 3 replaces the recorded 0 with it, and entry 4 is 7 seconds cut to 1.
    const std::vector<float> expected = {0.02f, 0.035f, headless, headless, 1.0f, 0.045f};
    EXPECT_EQ(recorder.frameTimes().seconds, expected);

    const auto path = dir_ / "window.json";
    ASSERT_TRUE(recorder.save(path).ok());
    const TimelineResult loaded = ScriptedInput::load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    const ScriptedInput replay(loaded.timeline, loaded.frameTimes);
    EXPECT_EQ(replay.frameSeconds(1), 0.035f);
    EXPECT_EQ(replay.frameSeconds(4), 1.0f);
    EXPECT_EQ(replay.frameSeconds(5), 0.045f);
    // The list ends at frame 5, so frame 6 falls back to the headless time.
    EXPECT_EQ(replay.frameSeconds(6), headless);
}

TEST_F(InputRecorderTest, failedSaveIsReportedAndKeepsTheOldFile) {
    InputRecorder recorder;
    const std::vector<InputEvent> events = {KeyEvent{Key::Space, true}};
    recorder.record(0, events);

    // Saving does not create missing parent directories; it reports the failure with the file's
    // name in the message.
    const SaveResult noDir = recorder.save(dir_ / "missing" / "run.json");
    EXPECT_FALSE(noDir.ok());
    EXPECT_NE(noDir.error.find("run.json"), std::string::npos) << noDir.error;

    // The target is a directory that cannot be replaced: the rename fails.
    const auto blocked = dir_ / "blocked.json";
    // A file cannot be renamed over a directory, and the entry inside shows afterwards that the
    // directory was left untouched.
    std::filesystem::create_directories(blocked / "inside");
    const SaveResult overDir = recorder.save(blocked);
    EXPECT_FALSE(overDir.ok());
    EXPECT_TRUE(std::filesystem::exists(blocked / "inside"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "blocked.json.tmp"));

    const auto path = dir_ / "run.json";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the save replaces it.
    std::ofstream(path) << "previous";
    ASSERT_TRUE(recorder.save(path).ok());
    EXPECT_EQ(readFile(path), formatTimeline(recorder.timeline()));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "run.json.tmp"));
}

}  // namespace
}  // namespace cr
