/*
 * Drives buttons by touch, by mouse and by object name, and checks which calls come out and in
 * what order. Events go through UiFixture's frame into the input and an engine tick, where the UI
 * service finds the object hit and the button or listener that takes the press. Bindings in the
 * scene send their calls to the Recorder on Panel, while HoldProbe notes raw pointer events on its
 * own object. A press belongs to the button it began on until it is released, and a click needs
 * the release there too.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/UiTestKit.h"

namespace cr {
namespace {

using uitest::HoldProbe;
using uitest::Recorder;
using uitest::UiFixture;

// Screen 1280 x 720 at scale 1. Pause: top right [1160,1260] x [600,700], with a label.
// Left [20,220] x [20,220] and Right [300,500] x [20,220] are hold buttons.
// Under [490,790] x [210,510] is partly covered by Over [590,690] x [310,410].
// Locked is not interactable. PausePanel (inactive) would cover the whole screen.
constexpr const char* kScene = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
    {"name": "Panel", "components": [{"type": "Recorder"}]},
    {"name": "PauseButton", "components": [
      {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "offset": [-20, -20], "size": [100, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "#UI/Panel", "component": "Recorder",
                                      "operation": "OnbuttonClick", "argument": "Pause"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "II"}]}]},
    {"name": "Left", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "offset": [20, 20], "size": [200, 200]},
      {"type": "Image"},
      {"type": "Button",
       "onPointerDown": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "LeftDown"}],
       "onPointerUp": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "LeftUp"}],
       "onClick": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "LeftClick"}]}]},
    {"name": "Right", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "offset": [300, 20], "size": [200, 200]},
      {"type": "Image"},
      {"type": "HoldProbe"},
      {"type": "Button",
       "onPointerDown": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "RightDown"}],
       "onPointerUp": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "RightUp"}]}]},
    {"name": "Under", "components": [
      {"type": "UiRect", "size": [300, 300]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "Under"}]}]},
    {"name": "Over", "components": [
      {"type": "UiRect", "size": [100, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "Over"}]}]},
    {"name": "Level3", "components": [
      {"type": "UiRect", "offset": [0, -200], "size": [100, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "#UI/Panel", "operation": "Select", "argument": 3}]}]},
    {"name": "Glass", "components": [
      {"type": "UiRect", "offset": [0, -200], "size": [300, 100]},
      {"type": "Image", "raycastTarget": false}]},
    {"name": "Locked", "components": [
      {"type": "UiRect", "offset": [300, -200], "size": [100, 100]}, {"type": "Image"},
      {"type": "HoldProbe"},
      {"type": "Button", "interactable": false,
       "onPointerDown": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "LockedDown"}],
       "onClick": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "Locked"}]}]},
    {"name": "PausePanel", "active": false, "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Image"}],
     "children": [{"name": "Resume", "components": [
       {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "#UI/Panel", "operation": "OnbuttonClick", "argument": "Resume"}]}]}]}
  ]}]})";

class UiPointers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.load(kScene), ""); }
    // Takes the calls and leaves the list empty, so each check sees just what happened since the
    // one before. Reading it twice in a row gives nothing the second time.
    std::vector<std::string> calls() { return std::exchange(recorder().calls, {}); }
    // Looked up afresh on each use, because loading a scene again replaces the Recorder and a kept
    // reference would dangle.
    Recorder& recorder() { return game.component<Recorder>("UI/Panel"); }

    UiFixture game;
};

TEST_F(UiPointers, TheTopmostRaycastTargetUnderTheFingerWins) {
    struct Case {
        Vec2 at;
        std::vector<std::string> expected;
    };
    for (const Case& c : {
             // The points follow from the layout. (500, 220) is just inside Under's corner at
             // (490, 210) and well outside Over. (640, 160) is the centre of Level3, which the
             // later sibling Glass covers without catching. (1000, 100) lies to the right of
             // Locked, which ends at x = 990, and below it too.
             Case{{1210, 650}, {"Pause"}},
             Case{{640, 360}, {"Over"}},      // the later sibling covers the earlier one
             Case{{500, 220}, {"Under"}},     // outside the cover
             Case{{640, 160}, {"select 3"}},  // a non-catching image lets the tap through
             Case{{1000, 100}, {}},           // nothing there
         }) {
        game.tap(c.at);
        EXPECT_EQ(calls(), c.expected) << c.at.x << "," << c.at.y;
    }
}

TEST_F(UiPointers, ATapOnAChildLabelPressesTheButtonAboveIt) {
    // Label has no UiRect, so it fills its parent and its text is the topmost hit. It has no
    // handler of its own, so the receiver is found by going up to the parent with the Button.
    EXPECT_EQ(game.ui().hitTest({1210, 650}), &game.object("UI/PauseButton/Label"));
    EXPECT_EQ(game.ui().receiverAt({1210, 650}), &game.object("UI/PauseButton"));
    game.tap({1210, 650});
    EXPECT_EQ(calls(), std::vector<std::string>{"Pause"});
}

TEST_F(UiPointers, AnInactivePanelCatchesNothingUntilItIsShown) {
    game.tap({640, 360});
    EXPECT_EQ(calls(), std::vector<std::string>{"Over"});

    // PausePanel is the last sibling and spans the screen, so once shown it lies over the rest.
    // Resume has no UiRect and fills it, so both taps reach Resume, even the one over PauseButton.
    game.object("UI/PausePanel").setActive(true);
    game.tap({640, 360});
    game.tap({1210, 650});
    EXPECT_EQ(calls(), (std::vector<std::string>{"Resume", "Resume"}));
}

TEST_F(UiPointers, ANonInteractableButtonShieldsButMakesNoCalls) {
    game.tap(game.centerOf("UI/Locked"));
    EXPECT_EQ(calls(), std::vector<std::string>{});
    // Pointer listeners on the object still hear it; only the button's own calls stop.
    EXPECT_EQ(game.component<HoldProbe>("UI/Locked").events,
              (std::vector<std::string>{"down 1", "up 1", "click 1"}));

    // The flag is read when the press comes, so changing it takes effect without reloading the
    // scene.
    game.component<Button>("UI/Locked").interactable = true;
    game.tap(game.centerOf("UI/Locked"));
    EXPECT_EQ(calls(), (std::vector<std::string>{"LockedDown", "Locked"}));
}

TEST_F(UiPointers, AClickNeedsPressAndReleaseOnTheSameButton) {
    // Each touch call is a frame of its own, so the move is handled before the release.
    game.touch(1, TouchPhase::Began, game.centerOf("UI/Left"));
    game.touch(1, TouchPhase::Moved, game.centerOf("UI/Right"));
    game.touch(1, TouchPhase::Ended, game.centerOf("UI/Right"));
    // The release goes to the button that took the press, and nothing clicks.
    EXPECT_EQ(calls(), (std::vector<std::string>{"LeftDown", "LeftUp"}));
    // Right has its own listener, which would have noted a down or an up if the finger's arrival
    // had counted as a press.
    EXPECT_TRUE(game.component<HoldProbe>("UI/Right").events.empty());

    game.touch(2, TouchPhase::Began, game.centerOf("UI/Left"));
    // The finger is still over Left, so position alone would allow a click. A cancel must release
    // the button without one.
    game.touch(2, TouchPhase::Canceled, game.centerOf("UI/Left"));
    EXPECT_EQ(calls(), (std::vector<std::string>{"LeftDown", "LeftUp"}));

    // The earlier drag and cancel must leave no press behind: a plain tap afterwards gives the
    // full sequence, with the up before the click.
    game.tap(game.centerOf("UI/Left"));
    EXPECT_EQ(calls(), (std::vector<std::string>{"LeftDown", "LeftUp", "LeftClick"}));
}

TEST_F(UiPointers, TwoFingersHoldTwoButtonsAndEachReleasesItsOwn) {
    // Both presses arrive in the same frame, and the calls follow the order of the events. The ids
    // 4 and 7 are neither consecutive nor zero-based, so they cannot pass for indexes.
    game.frame({TouchEvent{4, TouchPhase::Began, game.centerOf("UI/Left")},
                TouchEvent{7, TouchPhase::Began, game.centerOf("UI/Right")}});
    EXPECT_EQ(calls(), (std::vector<std::string>{"LeftDown", "RightDown"}));
    EXPECT_TRUE(game.component<Button>("UI/Left").isPressed());
    EXPECT_TRUE(game.component<Button>("UI/Right").isPressed());

    // Finger 7 lifts over the left button: it still releases the right one.
    game.touch(7, TouchPhase::Moved, game.centerOf("UI/Left"));
    game.touch(7, TouchPhase::Ended, game.centerOf("UI/Left"));
    EXPECT_EQ(calls(), std::vector<std::string>{"RightUp"});
    // Finger 7 ended over Left, which finger 4 still holds. Releasing by position instead of by
    // finger would have let go of Left here.
    EXPECT_TRUE(game.component<Button>("UI/Left").isPressed());
    EXPECT_FALSE(game.component<Button>("UI/Right").isPressed());
    EXPECT_EQ(game.component<HoldProbe>("UI/Right").events,
              (std::vector<std::string>{"down 7", "up 7"}));

    // Finger 4 never moved, so its release is on the button it pressed and clicks.
    game.touch(4, TouchPhase::Ended, game.centerOf("UI/Left"));
    EXPECT_EQ(calls(), (std::vector<std::string>{"LeftUp", "LeftClick"}));
    EXPECT_FALSE(game.component<Button>("UI/Left").isPressed());
}

TEST_F(UiPointers, ATouchClicksOnceThoughItAlsoMovesThePointer) {
    const Vec2 pause = game.centerOf("UI/PauseButton");
    game.tap(pause);
    // Down and up within one frame: the touch is reported over two frames, still one click.
    game.frame({TouchEvent{3, TouchPhase::Began, pause}, TouchEvent{3, TouchPhase::Ended, pause}});
    // The first empty frame lets the held-back release come through; the second gives a stray
    // extra click the chance to show up.
    game.frame();
    game.frame();
    // One call for the tap and one for the single-frame touch. Counting a touch both as a finger
    // and as a pointer would give more.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Pause", "Pause"}));
}

TEST_F(UiPointers, TheMouseClicksLikeAFinger) {
    const Vec2 pause = game.centerOf("UI/PauseButton");
    const Vec2 left = game.centerOf("UI/Left");
    game.frame({PointerEvent{PointerAction::Down, 0, pause}});
    game.frame({PointerEvent{PointerAction::Up, 0, pause}});
    // A click within one frame, then a press dragged off before release.
    game.frame(
        {PointerEvent{PointerAction::Down, 0, pause}, PointerEvent{PointerAction::Up, 0, pause}});
    // PauseButton has just an onClick, so a press or release on it alone leaves no trace. The drag
    // from Left ends over it, and a third "Pause" would mean that the release had clicked the
    // wrong button.
    game.frame({PointerEvent{PointerAction::Down, 0, left}});
    game.frame({PointerEvent{PointerAction::Move, 0, pause}});
    game.frame({PointerEvent{PointerAction::Up, 0, pause}});
    EXPECT_EQ(calls(), (std::vector<std::string>{"Pause", "Pause", "LeftDown", "LeftUp"}));
}

TEST_F(UiPointers, PressByNameCallsTheBoundOperationWithItsArgument) {
    struct Case {
        const char* name;
        bool clicked;
        std::vector<std::string> expected;
    };
    for (const Case& c : {
             // The result tells whether something took the press, not whether a bound call was
             // made: Locked returns true with no calls, since its HoldProbe hears the click.
             // Resume shows that a name on an inactive branch is refused, and Glass that being
             // found is not enough without a handler on it or above it.
             Case{"PauseButton", true, {"Pause"}},
             Case{"Level3", true, {"select 3"}},
             Case{"Label", true, {"Pause"}},  // a child presses the button above it
             Case{"Over", true, {"Over"}},
             Case{"Locked", true, {}},   // only its listener hears the click
             Case{"Resume", false, {}},  // on an inactive panel
             Case{"Glass", false, {}},   // nothing there takes presses
             Case{"NoSuchThing", false, {}},
         }) {
        EXPECT_EQ(game.ui().press(c.name), c.clicked) << c.name;
        EXPECT_EQ(calls(), c.expected) << c.name;
    }
}

TEST_F(UiPointers, PointerDownAndUpByNameHoldLikeAFinger) {
    // No finger or frame is involved: the calls arrive before pointerDown returns. The hold is
    // kept per button, so Right can be pressed while Left is down.
    EXPECT_TRUE(game.ui().pointerDown("Left"));
    EXPECT_FALSE(game.ui().pointerDown("Left"));  // already held
    EXPECT_TRUE(game.ui().pointerDown("Right"));
    EXPECT_TRUE(game.component<Button>("UI/Left").isPressed());
    EXPECT_EQ(calls(), (std::vector<std::string>{"LeftDown", "RightDown"}));

    EXPECT_TRUE(game.ui().pointerUp("Right"));
    // A release without a hold returns false and makes no call, as the single "RightUp" below
    // confirms.
    EXPECT_FALSE(game.ui().pointerUp("Right"));  // not held any more
    EXPECT_EQ(calls(), std::vector<std::string>{"RightUp"});

    // Hidden while held: the release still arrives, but it is no click.
    game.object("UI/Left").setActive(false);
    // Left does have an onClick, so the absence of "LeftClick" below comes from its being hidden.
    // The release must still get through, or the button would stay pressed.
    EXPECT_TRUE(game.ui().pointerUp("Left"));
    EXPECT_EQ(calls(), std::vector<std::string>{"LeftUp"});
    EXPECT_FALSE(game.component<Button>("UI/Left").isPressed());
}

TEST_F(UiPointers, HeldButtonsAreForgottenWhenTheSceneGoes) {
    game.touch(1, TouchPhase::Began, game.centerOf("UI/Left"));
    ASSERT_EQ(calls(), std::vector<std::string>{"LeftDown"});
    // Loading replaces the scene while finger 1 is still down. The same path now names a new
    // button and calls() reads a new, empty Recorder, so a hold kept from the old scene would
    // either show up below or reach a destroyed object.
    ASSERT_EQ(game.load(kScene), "");
    game.touch(1, TouchPhase::Ended, game.centerOf("UI/Left"));
    // The new scene's button never saw the press, so it gets no release.
    EXPECT_EQ(calls(), std::vector<std::string>{});
}

}  // namespace
}  // namespace cr
