// The pad in the input state: button edges for one frame, axis readings held until the next,
// and numbers outside the layout ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/input/PadCode.h"

namespace cr {
namespace {

// Starts one frame of 1/60 second. Called without events it stands for a frame in which the pad
// reported nothing, which is how the tests see what lasts and what is cleared.
void frame(Input& input, std::vector<InputEvent> events = {}) {
    input.beginFrame(events, 1.0f / 60.0f);
}

TEST(PadInput, ButtonEdgesLastOneFrameAndATapShowsBoth) {
    Input input;
    frame(input, {PadButtonEvent{PadButton::X, true}});
    EXPECT_TRUE(input.getPadButtonDown(PadButton::X));
    EXPECT_TRUE(input.getPadButton(PadButton::X));
    // An empty frame clears the press edge but keeps the button held, since holding ends only with
    // a release event.
    frame(input);
    EXPECT_FALSE(input.getPadButtonDown(PadButton::X));
    EXPECT_TRUE(input.getPadButton(PadButton::X));
    frame(input, {PadButtonEvent{PadButton::X, false}});
    EXPECT_TRUE(input.getPadButtonUp(PadButton::X));
    EXPECT_FALSE(input.getPadButton(PadButton::X));

    // A press and release within one frame leave the button up, yet both edges are reported, so a
    // quick tap is not lost to code that looks for the press.
    frame(input, {PadButtonEvent{PadButton::A, true}, PadButtonEvent{PadButton::A, false}});
    EXPECT_TRUE(input.getPadButtonDown(PadButton::A));
    EXPECT_TRUE(input.getPadButtonUp(PadButton::A));
    EXPECT_FALSE(input.getPadButton(PadButton::A));
    EXPECT_FALSE(input.getKey(Key::A)) << "a pad button is no key";
}

TEST(PadInput, AxisReadingsHoldUntilTheNextAndAreKeptInRange) {
    struct Case {
        float sent;
        float read;
    };
    // The cases share one Input and run in order. NaN follows a reading of -1 and must read as 0,
    // which shows that it replaces the old reading instead of being skipped.
    const Case cases[] = {
        {0.5f, 0.5f},
        {-1.0f, -1.0f},
        {1.5f, 1.0f},
        {-7.0f, -1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {0.0f, 0.0f},
    };
    Input input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        frame(input, {PadAxisEvent{PadAxis::RightTrigger, c.sent}});
        EXPECT_EQ(input.getPadAxis(PadAxis::RightTrigger), c.read);
        frame(input);
        EXPECT_EQ(input.getPadAxis(PadAxis::RightTrigger), c.read) << "held a frame later";
    }
    EXPECT_EQ(input.getPadAxis(PadAxis::LeftX), 0.0f) << "each axis reads on its own";
}

TEST(PadInput, NumbersOutsideTheLayoutAreIgnored) {
    Input input;
    // Count is one past the last valid number, so -1 and Count are the nearest numbers outside the
    // layout on either side.
    frame(input, {PadButtonEvent{-1, true}, PadButtonEvent{PadButton::Count, true},
                  PadAxisEvent{-1, 1.0f}, PadAxisEvent{PadAxis::Count, 1.0f}});
    EXPECT_FALSE(input.getPadButton(-1));
    EXPECT_FALSE(input.getPadButton(PadButton::Count));
    EXPECT_EQ(input.getPadAxis(-1), 0.0f);
    EXPECT_EQ(input.getPadAxis(PadAxis::Count), 0.0f);
    // Goes over every real axis to show that the ignored readings did not land on a neighbouring
    // one.
    for (int axis = 0; axis < PadAxis::Count; ++axis) {
        EXPECT_EQ(input.getPadAxis(axis), 0.0f) << axis;
    }
}

TEST(PadInput, AKeyPressedThroughAnotherDeviceReadsAsThatKey) {
    Input input;
    frame(input);
    // pressKey is called after the frame has begun and shows at once as a press edge; the next
    // frame clears the edge and leaves the key held. releaseKey works the same way within its
    // frame.
    input.pressKey(Key::Return);
    EXPECT_TRUE(input.getKeyDown(Key::Return));
    EXPECT_TRUE(input.getKey(Key::Return));
    frame(input);
    EXPECT_FALSE(input.getKeyDown(Key::Return));
    EXPECT_TRUE(input.getKey(Key::Return)) << "held until released";
    input.releaseKey(Key::Return);
    EXPECT_TRUE(input.getKeyUp(Key::Return));
    EXPECT_FALSE(input.getKey(Key::Return));
}

}  // namespace
}  // namespace cr
