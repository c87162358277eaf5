/*
 * Checks that a scripted timeline replays input by frame number, first by asking the script
 * directly and then by running it through the frame loop that real input uses. A script is built
 * either from a hand-made list, which it sorts, or from parsed JSON text. Each lookup depends only
 * on the frame asked for, and the last test feeds what comes back to Input once per frame to see
 * keys held and released.
 */
#include "platform/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"

namespace cr {
namespace {

InputEvent keyDown(int code) {
    return KeyEvent{code, true};
}

TEST(InputScripted, eachFrameGetsExactlyItsEventsInOrder) {
    const ScriptedInput script({
        {0, keyDown(Key::A)},
        {2, keyDown(Key::B)},
        {2, keyDown(Key::C)},
        {2, keyDown(Key::D)},
        {7, keyDown(Key::E)},
    });
    struct Case {
        long frame;
        std::vector<InputEvent> expected;
    };
    // Frame 0 is asked for again after 8 and -1, which would fail if lookups used events up or
    // moved a cursor forward. Gaps, frames past the end and negative frames give an empty list.
    const std::vector<Case> cases = {
        {0, {keyDown(Key::A)}}, {1, {}}, {2, {keyDown(Key::B), keyDown(Key::C), keyDown(Key::D)}},
        {7, {keyDown(Key::E)}}, {8, {}}, {-1, {}},
        {0, {keyDown(Key::A)}},  // asking again, or going back, gives the same answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(script.eventsForFrame(c.frame), c.expected);
    }
    EXPECT_EQ(script.lastFrame(), 7);
    // An empty script answers -1, one before the first frame, so it cannot be mistaken for a
    // script whose last event is on frame 0.
    EXPECT_EQ(ScriptedInput({}).lastFrame(), -1);
}

TEST(InputScripted, handBuiltTimelineOutOfOrderIsSortedKeepingSameFrameOrder) {
    // Sorting must be stable: B and C share frame 4 and keep the order they were given in, while A
    // moves ahead of both.
    const ScriptedInput script({
        {4, keyDown(Key::B)},
        {1, keyDown(Key::A)},
        {4, keyDown(Key::C)},
    });
    EXPECT_EQ(script.eventsForFrame(1), (std::vector<InputEvent>{keyDown(Key::A)}));
    EXPECT_EQ(script.eventsForFrame(4),
              (std::vector<InputEvent>{keyDown(Key::B), keyDown(Key::C)}));
}

TEST(InputScripted, drivesInputThroughTheSourceInterface) {
    const TimelineResult parsed = ScriptedInput::parse(R"({"version": 1, "events": [
        {"frame": 0, "key": 13, "down": true},
        {"frame": 3, "key": 13, "down": false}
    ]})",
                                                       "script.json");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::unique_ptr<InputSource> source = std::make_unique<ScriptedInput>(parsed.timeline);

    Input input;
    std::vector<bool> held;
    std::vector<bool> released;
    for (long frame = 0; frame < 5; ++frame) {
        const auto events = source->poll(frame);
        // This runs on frames without events too. Frame 4 has none, and the release reported on
        // frame 3 must be gone by then.
        input.beginFrame(events, 1.0f / 60.0f);
        held.push_back(input.getKey(Key::Return));
        released.push_back(input.getKeyUp(Key::Return));
    }
    // The press on frame 0 holds through frame 2; the release on frame 3 ends the hold in that
    // same frame.
    EXPECT_EQ(held, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(released, (std::vector<bool>{false, false, false, true, false}));
}

}  // namespace
}  // namespace cr
