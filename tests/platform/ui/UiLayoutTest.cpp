/*
 * Checks where UI rects land, from scene JSON through the canvas scale to screen pixels. Most
 * cases load a scene into a fresh UiFixture and compare UiService::rectOf with numbers worked out
 * by hand; one taps through the input path to show that hit testing uses the same layout, and one
 * asks Canvas for its scale directly. Coordinates start at the bottom left, and a rect is its
 * anchor span, plus size, placed by pivot and offset.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiTestKit.h"

namespace cr {
namespace {

using uitest::Recorder;
using uitest::UiFixture;

// Half has a zero size, so its anchors alone make it the left half of Bar, and a change to Bar
// must carry through to it. Plain has no UiRect at all.
constexpr const char* kScene = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                 "matchWidthOrHeight": 0.5}],
   "children": [
    {"name": "Panel", "components": [{"type": "Recorder"}]},
    {"name": "Pause", "components": [
      {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "offset": [-20, -20], "size": [100, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "#UI/Panel", "operation": "Ping"}]}]},
    {"name": "Bar", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
       "offset": [0, 10], "size": [-40, 80]}],
     "children": [{"name": "Half", "components": [
       {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0],
        "size": [0, 0]}]}]},
    {"name": "Plain"}
  ]}]})";

TEST(UiLayout, RectsFollowTheScreenSizeThroughTheCanvasScale) {
    struct Case {
        Vec2 screen;
        const char* path;
        ScreenRect expected;
    };
    for (const Case& c : {
             // Pause at 1280 x 720: the top right corner less 20 puts the pivot at (1260, 700),
             // and less the size gives (1160, 600). At 2560 x 1440 the scale is 2, so offset and
             // size double: 2560 - 40 - 200 = 2320. Bar's size is added to its span: 1280 - 40 =
             // 1240, centred on 640, starts at x = 20.
             Case{{1280, 720}, "UI/Pause", {1160, 600, 100, 100}},
             Case{{2560, 1440}, "UI/Pause", {2320, 1200, 200, 200}},
             Case{{1280, 720}, "UI/Bar", {20, 10, 1240, 80}},
             Case{{2560, 1440}, "UI/Bar", {40, 20, 2480, 160}},
             Case{{2560, 1440}, "UI/Bar/Half", {40, 20, 1240, 160}},
             Case{{2560, 1440}, "UI/Plain", {0, 0, 2560, 1440}},  // no rect: fills the parent
         }) {
        UiFixture game;
        ASSERT_EQ(game.load(kScene), "");
        // Set after loading, so the rect must come from the screen size at the time of the query.
        game.screen = c.screen;
        const ScreenRect r = game.ui().rectOf(game.object(c.path));
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.path << " at " << c.screen.x;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.path << " at " << c.screen.x;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.path << " at " << c.screen.x;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.path << " at " << c.screen.x;
    }
}

TEST(UiLayout, TapsLandWhereTheLayoutPutsTheButton) {
    UiFixture game;
    ASSERT_EQ(game.load(kScene), "");
    game.screen = {2560, 1440};
    game.tap({1210, 650});  // where the button sits on the reference screen: empty here
    // At scale 2 the button covers [2320, 2520] x [1200, 1400], and this is its centre. One ping
    // in total shows that the tap before it missed.
    game.tap({2420, 1300});
    EXPECT_EQ(game.component<Recorder>("UI/Panel").calls, std::vector<std::string>{"ping"});
}

TEST(UiLayout, TheCanvasScaleBlendsWidthAndHeight) {
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    };
    for (const Case& c : {
             // Match 0 follows the width (1920 / 1280 = 1.5) and match 1 the height (720 / 720 =
             // 1). The 2560 x 360 case has ratios 2 and 0.5, which must cancel to 1; a plain
             // average would give 1.25. A zero screen must give a usable scale of 1.
             Case{{1280, 720}, 0.5f, 1.0f}, Case{{1920, 720}, 0.0f, 1.5f},
             Case{{1920, 720}, 1.0f, 1.0f},
             Case{{2560, 360}, 0.5f, 1.0f},  // twice as wide, half as tall
             Case{{0, 0}, 0.5f, 1.0f},       // no screen yet
         }) {
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(canvas.scaleFor(c.screen), c.expected)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

// A rect stretched between anchors used to add the pinned default size on top of its span,
// so a label across the screen started left of it and lost its first letters.
TEST(UiLayout, ALeftOutSizeStretchesExactlyBetweenDifferentAnchors) {
    constexpr const char* kStretched = R"({"objects": [
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [
          {"type": "UiRect", "anchorMin": [0, 0.4], "anchorMax": [1, 0.6]}]},
        {"name": "Column", "components": [
          {"type": "UiRect", "anchorMin": [0.25, 0.5], "anchorMax": [0.25, 1], "pivot": [0, 1]}]},
        {"name": "Pinned", "components": [{"type": "UiRect", "offset": [10, 0]}]},
        {"name": "Given", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0, 0],
           "size": [-40, 30]}]},
        {"name": "Unset", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": null}]}
      ]}]})";
    struct Case {
        const char* path;
        ScreenRect expected;
    };
    for (const Case& c : {
             // The default size is chosen for each axis by whether its two anchors are equal.
             // Title spans 0.4 to 0.6 of 720, so 288 to 432. Column is pinned at 0.25 x 1280 = 320
             // and spans the upper half. Pinned is centred: 640 + 10 - 50 = 600 and 360 - 50 =
             // 310.
             Case{"UI/Title", {0, 288, 1280, 144}},    // both axes stretched: no extra
             Case{"UI/Column", {320, 360, 100, 360}},  // x pinned (100), y stretched (0)
             Case{"UI/Pinned", {600, 310, 100, 100}},  // both pinned: the default size
             Case{"UI/Given", {0, 0, 1240, 30}},       // a given size is kept on either axis
             Case{"UI/Unset", {0, 0, 1280, 720}},      // null reads as left out
         }) {
        UiFixture game;
        ASSERT_EQ(game.load(kStretched), "");
        const ScreenRect r = game.ui().rectOf(game.object(c.path));
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.path;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.path;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.path;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.path;
    }
    UiFixture game;
    EXPECT_NE(game.load(R"({"objects": [{"name": "Bad", "components": [
        {"type": "UiRect", "size": [1]}]}]})"),
              "")
        << "a size that is neither [x, y] nor null is a scene error";
}

}  // namespace
}  // namespace cr
