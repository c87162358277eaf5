/*
 * Drives Input one frame at a time with hand-written events and checks what its queries report
 * after each frame. The step helper hands a batch of events and a frame length to beginFrame. That
 * call starts a new frame, so key edges, touch deltas, mouse movement and scroll describe only the
 * latest batch, while held keys, live touches and virtual axis values carry over. Touches also
 * feed the primary pointer, and pointer movement in turn feeds the mouse axes, so some tests
 * follow one event through several layers. The order of events within a batch matters, as does the
 * number of steps between checks.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/KeyCode.h"

namespace cr {
namespace {

// At the smoothing rate of three units per second, one default step moves a key-driven axis by
// 0.3.
constexpr float kFrame = 0.1f;

// Runs one whole frame. Calling it without events still advances time and clears whatever lasts a
// single frame.
void step(Input& input, std::vector<InputEvent> events = {}, float seconds = kFrame) {
    input.beginFrame(events, seconds);
}

InputEvent keyDown(int code) {
    return KeyEvent{code, true};
}
InputEvent keyUp(int code) {
    return KeyEvent{code, false};
}
InputEvent touch(int finger, TouchPhase phase, float x, float y) {
    return TouchEvent{finger, phase, {x, y}};
}
InputEvent pointer(PointerAction action, float x, float y, int button = 0) {
    return PointerEvent{action, button, {x, y}};
}
InputEvent axis(std::string name, float value) {
    return AxisEvent{std::move(name), value};
}

// Keeps the order of touches(), so a test can compare finger order and count in one go.
std::vector<int> fingerIds(const Input& input) {
    std::vector<int> ids;
    for (const auto& t : input.touches()) {
        ids.push_back(t.fingerId);
    }
    return ids;
}

// ---- keys ----

struct KeyState {
    // The state of one key after a frame. The flags are independent: a press and release within
    // one frame gives held false with down and up both true.
    bool held;
    bool down;
    bool up;
};

// One scenario, with a batch of events per frame. The test reads expected with the index of
// frames, so it needs at least as many entries.
struct KeyCase {
    const char* name;
    std::vector<std::vector<InputEvent>> frames;
    std::vector<KeyState> expected;  // after each frame
};

TEST(InputKeys, edgesLastOneFrameAndHeldCarriesOver) {
    const int k = Key::Return;
    // Edges record what happened during the frame, and held records how it finished. In the third
    // case the key is already down, then goes up and down again, so all three flags are true in
    // that frame.
    const std::vector<KeyCase> cases = {
        {"press hold release",
         {{keyDown(k)}, {}, {keyUp(k)}, {}},
         {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}}},
        {"down and up in one frame",
         {{keyDown(k), keyUp(k)}, {}},
         {{false, true, true}, {false, false, false}}},
        {"up and down again in one frame stays held",
         {{keyDown(k)}, {keyUp(k), keyDown(k)}, {}},
         {{true, true, false}, {true, true, true}, {true, false, false}}},
        {"repeated down while held is not a new press",
         {{keyDown(k)}, {keyDown(k)}},
         {{true, true, false}, {true, false, false}}},
        {"up without a down is ignored", {{keyUp(k)}}, {{false, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Input per case keeps a key left held by one case out of the next.
        Input input;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            step(input, c.frames[f]);
            EXPECT_EQ(input.getKey(k), c.expected[f].held);
            EXPECT_EQ(input.getKeyDown(k), c.expected[f].down);
            EXPECT_EQ(input.getKeyUp(k), c.expected[f].up);
            // A key that got no events must stay untouched by the traffic on another.
            EXPECT_FALSE(input.getKey(Key::Escape) || input.getKeyDown(Key::Escape) ||
                         input.getKeyUp(Key::Escape));
        }
    }
}

// ---- touches ----

TEST(InputTouch, phasesAcrossFramesAndEndedTouchReportedOnce) {
    // A canceled touch has the same life cycle as an ended one and differs only in the phase
    // reported.
    for (TouchPhase end : {TouchPhase::Ended, TouchPhase::Canceled}) {
        SCOPED_TRACE(end == TouchPhase::Ended ? "ended" : "canceled");
        Input input;
        step(input, {touch(4, TouchPhase::Began, 10, 20)});
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.getTouch(0).fingerId, 4);
        EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
        EXPECT_EQ(input.getTouch(0).position, (Vec2{10, 20}));
        EXPECT_EQ(input.getTouch(0).deltaPosition, (Vec2{0, 0}));

        // A live touch without events stays listed and turns Stationary, so Began shows for one
        // frame only.
        step(input);
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
        EXPECT_EQ(input.getTouch(0).deltaPosition, (Vec2{0, 0}));

        step(input, {touch(4, TouchPhase::Moved, 15, 26)});
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
        EXPECT_EQ(input.getTouch(0).position, (Vec2{15, 26}));
        // The delta is measured from the previous frame's position: 15 - 10 and 26 - 20.
        EXPECT_EQ(input.getTouch(0).deltaPosition, (Vec2{5, 6}));

        // The end event carries a position of its own, so the last delta is 17 - 15 = 2. The touch
        // stays listed for this frame and is dropped by the next step.
        step(input, {touch(4, end, 17, 26)});
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.getTouch(0).phase, end);
        EXPECT_EQ(input.getTouch(0).deltaPosition, (Vec2{2, 0}));

        step(input);
        EXPECT_EQ(input.touchCount(), 0);
        EXPECT_TRUE(input.touches().empty());
    }
}

TEST(InputTouch, listedInTheOrderFingersWentDown) {
    Input input;
    step(input, {touch(3, TouchPhase::Began, 0, 0), touch(1, TouchPhase::Began, 5, 5)});
    EXPECT_EQ(fingerIds(input), (std::vector<int>{3, 1}));

    // Finger 1's event comes first here, but list order depends on when fingers went down, not on
    // event order.
    step(input, {touch(1, TouchPhase::Moved, 6, 6), touch(3, TouchPhase::Ended, 0, 0)});
    EXPECT_EQ(fingerIds(input), (std::vector<int>{3, 1}));

    // Finger 3's old touch was dropped at the start of this frame, so its return counts as a new
    // touch and goes to the end.
    step(input, {touch(3, TouchPhase::Began, 9, 9)});
    EXPECT_EQ(fingerIds(input), (std::vector<int>{1, 3}));
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Began);
}

TEST(InputTouch, tapWithinOneFrameIsSeenAsBeganThenEnded) {
    Input input;
    // Both phases cannot show at once, so the end is held back a frame. Until then the touch keeps
    // its starting position of 10, not the 12 where it lifted.
    step(input, {touch(0, TouchPhase::Began, 10, 10), touch(0, TouchPhase::Ended, 12, 10)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).position, (Vec2{10, 10}));

    step(input);
    ASSERT_EQ(input.touchCount(), 1);
    // The deferred end is delivered without any new event, together with its position and the
    // delta of 12 - 10 = 2.
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(0).position, (Vec2{12, 10}));
    EXPECT_EQ(input.getTouch(0).deltaPosition, (Vec2{2, 0}));

    step(input);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTouch, fingerLiftedAndPutBackInOneFrameIsTwoTouches) {
    Input input;
    step(input, {touch(0, TouchPhase::Began, 1, 1)});
    // Unlike a tap, this touch began in an earlier frame, so its end can show at once. For one
    // frame the list holds two entries with the same finger id.
    step(input, {touch(0, TouchPhase::Ended, 1, 1), touch(0, TouchPhase::Began, 50, 50)});
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.getTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(1).position, (Vec2{50, 50}));

    // The ended entry goes and the new one carries on, although they share an id.
    step(input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.getTouch(0).position, (Vec2{50, 50}));
}

TEST(InputTouch, deltaAddsUpSeveralMovesInOneFrame) {
    Input input;
    step(input, {touch(0, TouchPhase::Began, 0, 0)});
    // The total runs from the last frame's position (0, 0) to (7, -2). Keeping only the last move
    // would give (4, -3).
    step(input, {touch(0, TouchPhase::Moved, 3, 1), touch(0, TouchPhase::Moved, 7, -2)});
    EXPECT_EQ(input.getTouch(0).deltaPosition, (Vec2{7, -2}));
    step(input, {touch(0, TouchPhase::Stationary, 7, -2)});
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.getTouch(0).deltaPosition, (Vec2{0, 0}));
}

TEST(InputTouch, oddEventSequencesKeepOneTouchPerFinger) {
    Input input;
    // Moves and ends for a finger never seen going down have nothing to attach to.
    step(input, {touch(7, TouchPhase::Moved, 1, 1), touch(8, TouchPhase::Ended, 1, 1)});
    EXPECT_EQ(input.touchCount(), 0);

    // A repeated Began (its end was lost) does not duplicate the finger.
    step(input, {touch(2, TouchPhase::Began, 0, 0)});
    // The finger is already tracked, so the second Began is handled as a move to the new position.
    step(input, {touch(2, TouchPhase::Began, 4, 0)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).position, (Vec2{4, 0}));
}

// Valid indexes run from 0 to touchCount() - 1, and a negative index is rejected just like one
// past the end.
TEST(InputTouch, badIndexThrows) {
    Input input;
    step(input, {touch(0, TouchPhase::Began, 0, 0)});
    EXPECT_NO_THROW(input.getTouch(0));
    EXPECT_THROW(input.getTouch(1), std::out_of_range);
    EXPECT_THROW(input.getTouch(-1), std::out_of_range);
}

// ---- primary pointer ----

TEST(InputPointer, firstFingerDrivesThePointerUntilItLifts) {
    Input input;
    // The first finger down acts as the left button and places the pointer where it lands.
    step(input, {touch(0, TouchPhase::Began, 100, 200)});
    EXPECT_EQ(input.pointerPosition(), (Vec2{100, 200}));
    EXPECT_TRUE(input.getPointerButtonDown(PointerButton::Left));
    EXPECT_TRUE(input.getPointerButton(PointerButton::Left));

    // A second finger neither moves the pointer nor presses again.
    step(input, {touch(1, TouchPhase::Began, 500, 500), touch(1, TouchPhase::Moved, 510, 500),
                 touch(0, TouchPhase::Moved, 110, 205)});
    EXPECT_EQ(input.pointerPosition(), (Vec2{110, 205}));
    EXPECT_FALSE(input.getPointerButtonDown(PointerButton::Left));
    EXPECT_TRUE(input.getPointerButton(PointerButton::Left));

    // The lifting position still moves the pointer before the button is released.
    step(input, {touch(0, TouchPhase::Ended, 120, 205)});
    EXPECT_EQ(input.pointerPosition(), (Vec2{120, 205}));
    EXPECT_TRUE(input.getPointerButtonUp(PointerButton::Left));
    EXPECT_FALSE(input.getPointerButton(PointerButton::Left));

    // While another finger is still down, a new one does not become the pointer.
    step(input, {touch(2, TouchPhase::Began, 300, 300)});
    EXPECT_FALSE(input.getPointerButton(PointerButton::Left));
    EXPECT_EQ(input.pointerPosition(), (Vec2{120, 205}));

    // Lifting both remaining fingers empties the screen. Only then can the next finger, whatever
    // its id, take over the pointer.
    step(input, {touch(1, TouchPhase::Ended, 510, 500), touch(2, TouchPhase::Ended, 300, 300)});
    step(input, {touch(5, TouchPhase::Began, 40, 50)});
    EXPECT_TRUE(input.getPointerButtonDown(PointerButton::Left));
    EXPECT_EQ(input.pointerPosition(), (Vec2{40, 50}));
}

TEST(InputPointer, tapWithinOneFramePressesAndReleasesLikeAKey) {
    Input input;
    // The pointer button takes both edges in the same frame, whereas the touch list postpones the
    // end to the next one.
    step(input, {touch(0, TouchPhase::Began, 10, 10), touch(0, TouchPhase::Ended, 10, 10)});
    EXPECT_TRUE(input.getPointerButtonDown(PointerButton::Left));
    EXPECT_TRUE(input.getPointerButtonUp(PointerButton::Left));
    EXPECT_FALSE(input.getPointerButton(PointerButton::Left));

    // The touch's deferred end must not release the pointer a second time.
    step(input);
    EXPECT_FALSE(input.getPointerButtonUp(PointerButton::Left));
}

TEST(InputPointer, mouseButtonsAreIndependent) {
    Input input;
    // A button event carries a position too, so the press moves the pointer on from 10 to 12.
    step(input, {pointer(PointerAction::Move, 10, 20),
                 pointer(PointerAction::Down, 12, 20, PointerButton::Right)});
    EXPECT_EQ(input.pointerPosition(), (Vec2{12, 20}));
    EXPECT_TRUE(input.getPointerButtonDown(PointerButton::Right));
    EXPECT_FALSE(input.getPointerButton(PointerButton::Left));

    step(input, {pointer(PointerAction::Up, 12, 20, PointerButton::Right)});
    EXPECT_TRUE(input.getPointerButtonUp(PointerButton::Right));
    EXPECT_FALSE(input.getPointerButton(PointerButton::Right));
}

// ---- axes ----

TEST(InputAxes, rawFollowsArrowsAndLetters) {
    struct Case {
        std::vector<int> held;
        float horizontal;
        float vertical;
    };
    // Opposite keys cancel to 0, while two keys for the same direction still give 1 and not 2.
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{Key::Left}, -1, 0},
        {{Key::A}, -1, 0},
        {{Key::Right}, 1, 0},
        {{Key::D}, 1, 0},
        {{Key::Left, Key::Right}, 0, 0},
        {{Key::A, Key::Left}, -1, 0},
        {{Key::Up}, 0, 1},
        {{Key::W}, 0, 1},
        {{Key::Down}, 0, -1},
        {{Key::S}, 0, -1},
        {{Key::S, Key::D}, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.held));
        Input input;
        std::vector<InputEvent> events;
        for (int code : c.held) {
            events.push_back(keyDown(code));
        }
        step(input, events);
        EXPECT_EQ(input.getAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(input.getAxisRaw("Vertical"), c.vertical);
    }
}

TEST(InputAxes, smoothedMovesAtThreeUnitsPerSecondAndSnapsOnReverse) {
    Input input;
    // The value moves by 3 * seconds towards the raw value, here 0.3 in 0.1 seconds.
    step(input, {keyDown(Key::Right)}, 0.1f);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.3f, 1e-5);
    step(input, {}, 0.1f);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.6f, 1e-5);
    // This step is worth 0.75, which would take 0.6 to 1.35, so the value stops at the raw 1.
    step(input, {}, 0.25f);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);  // never past the raw value

    // With no key held the target is 0 and the value falls back at the same rate, from 1 to 0.7.
    step(input, {keyUp(Key::Right)}, 0.1f);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.7f, 1e-5);

    // Reversing restarts from zero instead of winding back.
    step(input, {keyDown(Key::Left)}, 0.1f);
    // Winding back from 0.7 would give 0.4. Starting again at zero gives -0.3 after one step.
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.3f, 1e-5);
    EXPECT_EQ(input.getAxisRaw("Horizontal"), -1.0f);
}

TEST(InputAxes, badFrameLengthDoesNotMoveSmoothedAxes) {
    for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(seconds);
        Input input;
        step(input, {keyDown(Key::Up)}, 0.1f);
        step(input, {}, seconds);
        EXPECT_NEAR(input.getAxis("Vertical"), 0.3f, 1e-5);
        // A normal frame afterwards must continue from 0.3, which shows that a NaN length has not
        // stuck to the stored value.
        step(input, {}, 0.1f);
        EXPECT_NEAR(input.getAxis("Vertical"), 0.6f, 1e-5);
    }
}

TEST(InputAxes, pointerMovementDrivesMouseAxesForOneFrame) {
    Input input;
    // Where the pointer first appears is not movement.
    step(input, {pointer(PointerAction::Move, 100, 100)});
    EXPECT_EQ(input.getAxis("Mouse X"), 0.0f);

    // Moves within a frame add up and are scaled by 0.1: from 100 to 130 gives 3, and from 100 to
    // 80 gives -2. The raw reading is the same, since mouse axes are not smoothed.
    step(input, {pointer(PointerAction::Move, 120, 90), pointer(PointerAction::Move, 130, 80)});
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(input.getAxisRaw("Mouse X"), 3.0f);

    step(input);
    EXPECT_EQ(input.getAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input.getAxis("Mouse Y"), 0.0f);

    // A finger landing elsewhere jumps the pointer; only dragging it counts.
    step(input, {touch(0, TouchPhase::Began, 500, 500)});
    EXPECT_EQ(input.getAxis("Mouse X"), 0.0f);
    // Dragging uses the same scale, so moving by (10, 20) gives 1 and 2.
    step(input, {touch(0, TouchPhase::Moved, 510, 520)});
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 2.0f);
}

TEST(InputAxes, theScrollWheelAxisIsThisFramesTurn) {
    Input input;
    EXPECT_EQ(input.getAxis("Mouse ScrollWheel"), 0.0f);
    // Turns within a frame are summed and scaled by 0.1, so 1 + 2 reads as 0.3.
    step(input, {ScrollEvent{1}, ScrollEvent{2}});
    EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), 0.3f);
    EXPECT_FLOAT_EQ(input.getAxisRaw("Mouse ScrollWheel"), 0.3f);
    step(input, {ScrollEvent{-0.5f}, ScrollEvent{std::numeric_limits<float>::quiet_NaN()}});
    EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), -0.05f) << "a NaN turn is ignored";
    step(input);
    EXPECT_EQ(input.getAxis("Mouse ScrollWheel"), 0.0f) << "no turn this frame";
}

TEST(InputAxes, virtualValueOverridesKeysWhileNonzero) {
    Input input;
    // The held Left key alone would give -1 raw. The virtual value replaces it in both readings
    // and is not smoothed.
    step(input, {keyDown(Key::Left), axis("Horizontal", 0.5f)});
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 0.5f);

    step(input);  // the value holds until changed
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.5f);

    // Zero hands the axis back to the keys. Left has been held for three frames of 0.1 seconds by
    // now, so the smoothed value is 3 * -0.3 = -0.9.
    step(input, {axis("Horizontal", 0.0f)});
    EXPECT_EQ(input.getAxisRaw("Horizontal"), -1.0f);
    // The keys kept steering underneath the override.
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.9f, 1e-5);
}

TEST(InputAxes, virtualAxesOfAnyNameAreClamped) {
    Input input;
    // None of these names was defined beforehand; the event alone makes the axis readable. Values
    // are limited to -1 through 1, and NaN reads as 0.
    step(input, {axis("Steer", 2.0f), axis("Throttle", -0.25f),
                 axis("Brake", std::numeric_limits<float>::quiet_NaN())});
    EXPECT_EQ(input.getAxis("Steer"), 1.0f);
    EXPECT_EQ(input.getAxisRaw("Throttle"), -0.25f);
    EXPECT_EQ(input.getAxis("Brake"), 0.0f);
}

TEST(InputAxes, unknownNameReadsZeroAndWarnsOnce) {
    // Declared before input, which is given its address, so the log is destroyed after it.
    Log log(false);
    Input input(&log);
    // Makes the name known without giving it a value, so reading it returns 0 with no warning.
    input.defineAxis("Steer");
    step(input);
    EXPECT_EQ(input.getAxis("Stear"), 0.0f);
    // The second read of the misspelled name goes through the other getter, so the two must share
    // the record of names already warned about.
    EXPECT_EQ(input.getAxisRaw("Stear"), 0.0f);
    EXPECT_EQ(input.getAxis("Steer"), 0.0f);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);

    // The exact count of one also shows that "Steer" and the built-in "Horizontal" stayed silent.
    const std::vector<std::string> warnings(log.recent().begin(), log.recent().end());
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("\"Stear\""), std::string::npos);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // check.
    EXPECT_EQ(warnings[0].rfind("warning:", 0), 0u);
}

}  // namespace
}  // namespace cr
