// The autopilot's fingers: what it holds, turned into the touches a hand would make.
#include "autopilot/Fingers.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace cr {
namespace {

// Unwraps each variant. An event of another kind fails the expectation and is left out, so the
// list can still be compared without dereferencing null.
std::vector<TouchEvent> touches(const std::vector<InputEvent>& events) {
    std::vector<TouchEvent> list;
    for (const InputEvent& event : events) {
        const auto* touch = std::get_if<TouchEvent>(&event);
        EXPECT_NE(touch, nullptr) << "fingers make touches only";
        if (touch != nullptr) {
            list.push_back(*touch);
        }
    }
    return list;
}

// One hand lives through all the rows, so each row's events depend on the rows before it. Finger
// ids count up from 1 and are not reused here: "left" has finger 1, is lifted, and comes back as
// finger 3.
TEST(Fingers, HoldsBecomeTouchesThatBeginMoveAndEnd) {
    Fingers hand;
    const struct {
        const char* name;
        std::map<std::string, Vec2> wanted;
        std::vector<TouchEvent> events;
    } frames[] = {
        {"two presses: a finger each, in name order",
         {{"throttle", {10, 10}}, {"left", {50, 10}}},
         {{1, TouchPhase::Began, {50, 10}}, {2, TouchPhase::Began, {10, 10}}}},
        {"held where they are: nothing new", {{"throttle", {10, 10}}, {"left", {50, 10}}}, {}},
        {"one lifted, one pushed over",
         {{"throttle", {10, 30}}},
         {{1, TouchPhase::Ended, {50, 10}}, {2, TouchPhase::Moved, {10, 30}}}},
        {"a new press gets a new finger; releases come first",
         {{"left", {50, 10}}},
         {{2, TouchPhase::Ended, {10, 30}}, {3, TouchPhase::Began, {50, 10}}}},
        {"all let go", {}, {{3, TouchPhase::Ended, {50, 10}}}},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        // The map passed to hold is the whole wish for that frame: a name missing from it is
        // released. The Ended touch carries the last held point, such as {10, 30} after the push,
        // not the point where the press began.
        EXPECT_EQ(touches(hand.hold(frame.wanted)), frame.events);
    }
    EXPECT_TRUE(hand.empty());
    EXPECT_TRUE(hand.releaseAll().empty());
}

TEST(Fingers, KnowsWhatItHolds) {
    Fingers hand;
    hand.hold({{"steer", {1, 2}}});
    EXPECT_TRUE(hand.holding("steer"));
    EXPECT_FALSE(hand.holding("boost"));
    // Releasing everything also forgets the names, which the check after it relies on.
    EXPECT_EQ(touches(hand.releaseAll()),
              (std::vector<TouchEvent>{{1, TouchPhase::Ended, {1, 2}}}));
    EXPECT_FALSE(hand.holding("steer"));
}

}  // namespace
}  // namespace cr
