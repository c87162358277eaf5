// Keys pressing on-screen buttons: the same calls a finger makes, once per button however many
// of its keys are down, and nothing for a button that is not on the screen.
#include <gtest/gtest.h>

#include <utility>

#include "platform/input/KeyCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyButtons.h"
#include "platform/ui/UiTestKit.h"

namespace cr {
namespace {

using uitest::HoldProbe;
using uitest::Recorder;
using uitest::UiFixture;

// The Recorder on Panel collects the argument of every button event, so the words "down", "up",
// "click" and "pause" show which calls were made and in what order. PauseButton is active itself,
// but its parent is not.
constexpr const char* kScene = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "Recorder"}]},
    {"name": "Controls", "children": [
      {"name": "LeftButton", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offset": [110, 110]},
        {"type": "Image"}, {"type": "HoldProbe"},
        {"type": "Button",
         "onPointerDown": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "down"}],
         "onPointerUp": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "up"}],
         "onClick": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "click"}]}]}]},
    {"name": "Hidden", "active": false, "children": [
      {"name": "PauseButton", "components": [
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "#UI/Panel", "operation": "OnbuttonClick",
                                        "argument": "pause"}]}]}]}
  ]}]})";

class KeyButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(game.load(kScene), "");
        game.engine().provide(keys);  // after the canvas, as the game provides it
        // The bindings hold the awkward cases: two keys for one button, a button in an inactive
        // panel, a name the scene lacks, and a key X whose first name is missing and whose second
        // exists.
        keys.setBindings({{Key::A, "LeftButton"},
                          {Key::Left, "LeftButton"},
                          {Key::Escape, "PauseButton"},
                          {Key::Z, "NoSuchButton"},
                          {Key::X, "NoSuchButton"},
                          {Key::X, "LeftButton"}});
    }
    // While the key service still exists: the engine calls it on the way down.
    void TearDown() override { game.engine().shutdown(); }
    // One call is one frame, so events passed together fall in the same frame and events in
    // separate calls do not.
    void keyFrame(std::vector<InputEvent> events) { game.frame(std::move(events)); }
    // Returns the recorded calls and empties the list, so each check sees only what happened since
    // the previous one.
    std::vector<std::string> calls() {
        return std::exchange(game.component<Recorder>("UI/Panel").calls, {});
    }
    Button& left() { return game.component<Button>("UI/Controls/LeftButton"); }

    UiFixture game;
    // Declared after game because it is built from game's input and UI. It is therefore destroyed
    // first, which is why TearDown shuts the engine down by hand.
    KeyButtons keys{game.input(), game.ui()};
};

TEST_F(KeyButtonsTest, AKeyPressesItsButtonAsAFingerWouldAndReleasesItOnKeyUp) {
    keyFrame({KeyEvent{Key::A, true}});
    EXPECT_EQ(calls(), std::vector<std::string>{"down"});
    EXPECT_TRUE(left().isPressed());
    // A frame without events must not count as a key up.
    keyFrame({});
    EXPECT_TRUE(left().isPressed()) << "held while the key is held";
    EXPECT_TRUE(game.input().getKey(Key::A)) << "the key still reaches the game";
    keyFrame({KeyEvent{Key::A, false}});
    EXPECT_EQ(calls(), (std::vector<std::string>{"up", "click"}));
    EXPECT_FALSE(left().isPressed());
    // A pointer handler hears it too, with a pointer of its own.
    const auto& events = game.component<HoldProbe>("UI/Controls/LeftButton").events;
    ASSERT_EQ(events.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the text open.
    EXPECT_EQ(events[0].rfind("down -", 0), 0u) << events[0];
}

TEST_F(KeyButtonsTest, TwoKeysOnOneButtonPressItOnceAndTheLastKeyUpReleasesIt) {
    keyFrame({KeyEvent{Key::A, true}});
    keyFrame({KeyEvent{Key::Left, true}});
    EXPECT_EQ(calls(), std::vector<std::string>{"down"});
    // The other key is still down, so this key up must make no call at all; the button is let go
    // only when none of its keys is held.
    keyFrame({KeyEvent{Key::A, false}});
    EXPECT_TRUE(left().isPressed());
    EXPECT_TRUE(calls().empty());
    keyFrame({KeyEvent{Key::Left, false}});
    EXPECT_EQ(calls(), (std::vector<std::string>{"up", "click"}));
    EXPECT_FALSE(left().isPressed());
}

// Both changes within a frame count, in their order. Comparing only the key's state at the end of
// each frame would miss the tap, and would see no change when the key goes up and down again.
TEST_F(KeyButtonsTest, AKeyTappedWithinOneFrameClicksAndUpThenDownPressesAfresh) {
    keyFrame({KeyEvent{Key::A, true}, KeyEvent{Key::A, false}});
    EXPECT_EQ(calls(), (std::vector<std::string>{"down", "up", "click"}));
    keyFrame({KeyEvent{Key::A, true}});
    keyFrame({KeyEvent{Key::A, false}, KeyEvent{Key::A, true}});
    // The first "down" comes from the frame before, as the list was not emptied in between.
    EXPECT_EQ(calls(), (std::vector<std::string>{"down", "up", "click", "down"}));
    EXPECT_TRUE(left().isPressed());
}

// Neither a button under an inactive parent nor a name without an object gets a call, on key down
// or on key up.
TEST_F(KeyButtonsTest, ButtonsThatAreNotOnTheScreenAreNotPressed) {
    keyFrame({KeyEvent{Key::Escape, true}, KeyEvent{Key::Z, true}});
    keyFrame({KeyEvent{Key::Escape, false}, KeyEvent{Key::Z, false}});
    EXPECT_TRUE(calls().empty()) << "PauseButton is inside an inactive panel";

    // Hidden while held: the key up still lets go, but there is no click on a hidden button.
    keyFrame({KeyEvent{Key::A, true}});
    game.object("UI/Controls").setActive(false);
    keyFrame({KeyEvent{Key::A, false}});
    EXPECT_EQ(calls(), (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(left().isPressed());
    // With the button back on the screen, the empty list below comes from B having no binding, not
    // from a hidden button.
    game.object("UI/Controls").setActive(true);
    keyFrame({KeyEvent{Key::B, true}});
    EXPECT_TRUE(calls().empty()) << "an unbound key presses nothing";
}

// The missing first name is passed over, and the button is pressed once. The key up has to find
// the same button again to release it.
TEST_F(KeyButtonsTest, AKeyWithSeveralNamesPressesTheButtonTheSceneHas) {
    keyFrame({KeyEvent{Key::X, true}});
    EXPECT_EQ(calls(), std::vector<std::string>{"down"});
    EXPECT_TRUE(left().isPressed());
    keyFrame({KeyEvent{Key::X, false}});
    EXPECT_EQ(calls(), (std::vector<std::string>{"up", "click"}));
    EXPECT_FALSE(left().isPressed());
}

}  // namespace
}  // namespace cr
