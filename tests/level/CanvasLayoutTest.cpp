// The test level's screen on phone and tablet shapes, with the ad banner up: in every state the
// game shows, each visible widget lies inside the screen and clear of the banner, no two of
// them overlap (a panel's backdrop lies under what stands on it), the steering wheel stays
// clear of the driving buttons, and every text fits its rect, with the canvas's fixed glyph
// model and with a wider one like the window's font.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/FAILDPANNEL.h"
#include "level/LevelDrive.h"
#include "platform/app/AdOverlayView.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "support/LayoutChecks.h"
#include "vehicle/SteeringControllerScript.h"

namespace cr {
namespace {

using testing::inside;
using testing::isAncestor;
using testing::LevelDrive;
using testing::LevelTestKit;
using testing::overlap;
using testing::RoomyMetrics;
using testing::Widget;

// Names a shape in the failure messages: width 1280 and height 720 give "1280x720".
std::string sizeName(ScreenSize s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Collects the objects that draw something, with the rects the layout gives them at the current
// screen size. An object is listed once however many graphics it has, and not at all if they are
// all disabled. The return inside the loop leaves just the callback, so the walk goes on with the
// next object.
std::vector<Widget> visibleWidgets(LevelTestKit& kit) {
    std::vector<Widget> found;
    walkCanvas(kit.scene(), kit.ui.screenSize(), [&](GameObject& o, const UiFrame& frame) {
        for (const Graphic* g : o.getComponents<Graphic>()) {
            if (g->enabled()) {
                found.push_back({&o, frame.rect});
                return;
            }
        }
    });
    return found;
}

// Gives two opposite corners instead of a size, so that an overlap can be read straight from two
// messages: x 10, y 20, width 30 and height 40 come out as 10, 20 and 40, 60, with decimals.
std::string describe(const ScreenRect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + " .. " +
           std::to_string(r.right()) + ", " + std::to_string(r.top()) + "]";
}

// The longest texts the labels show in a level.
void fillLongestTexts(LevelTestKit& kit) {
    struct Sample {
        const char* path;
        const char* text;
    };
    for (const Sample& s :
         {Sample{"Canvas/HUD/Clock", "59:59"}, Sample{"Canvas/HUD/Timer", "59:59:59"},
          Sample{"Canvas/HUD/Chances", "-1"}, Sample{"Canvas/HUD/Coins", "99999"},
          Sample{"Canvas/FinishPanel/FinalTime", "59:59"},
          Sample{"Canvas/FinishPanel/BestTime", "59:59"},
          Sample{"Canvas/FinishPanel/Price", "99999"},
          Sample{"Canvas/HUD/Opening/Card/Title", "10 \u00B7 Mountain Pass"},
          Sample{"Canvas/HUD/Opening/Card/Best", "Best time 59M 59S"},
          Sample{"Canvas/HUD/Opening/Caption/Line",
                 "Your driver gets in  \u00B7  controls in 19 s"},
          Sample{"Canvas/HUD/Opening/Countdown", "GO"},
          Sample{"Canvas/HUD/Guide/Distance", "9999 m"}}) {
        // A label that the loaded scene lacks is passed over, which lets checkScreen serve the
        // menu scenes as well as the level.
        if (GameObject* o = kit.find(s.path)) {
            o->getComponent<Text>()->text = s.text;
        }
    }
}

// A panel's backing: drawn under the widgets that stand on it, a panel's card or the dimming
// over the whole screen. It holds no button and no text.
bool isBackdrop(const Widget& w, const ScreenRect& screen) {
    // Comes before the size test, so that a button or a text stretched over the whole screen is
    // still checked against the widgets around it.
    if (w.object->getComponent<Button>() != nullptr || w.object->getComponent<Text>() != nullptr) {
        return false;
    }
    return w.object->name() == "Backdrop" || w.rect == screen;
}

// Excuses a pair when one of the two is a backdrop and the other lies wholly on it. A widget that
// sticks out over the edge of a card still counts as an overlap. Both orders are tried because
// either of the two may be the backdrop.
bool onBackdrop(const Widget& a, const Widget& b, const ScreenRect& screen) {
    return (isBackdrop(a, screen) && inside(b.rect, a.rect)) ||
           (isBackdrop(b, screen) && inside(a.rect, b.rect));
}

// The wheel where it is drawn, in canvas coordinates, when a wheel is shown at this size.
std::optional<ScreenRect> wheelRect(LevelTestKit& kit, ScreenSize size) {
    // The wheel keeps its own rect instead of being laid out as a canvas widget, so it is looked
    // up separately. A scene without a wheel, or with one that is not shown, gives no rect, and
    // the caller then leaves out the wheel check.
    GameObject* object = kit.find("SteeringWheel");
    auto* wheel = object != nullptr ? object->getComponent<SteeringControllerScript>() : nullptr;
    if (wheel == nullptr || !object->activeInHierarchy() || !wheel->shown()) {
        return std::nullopt;
    }
    wheel->SteeringWheelInit();  // the geometry is taken at start, for the screen of the time
    const GuiRect& g = wheel->steeringWheelTextureRect;
    // The wheel's y runs down from the top edge while the canvas counts up from the bottom. On a
    // screen 720 high, a wheel at y 500 with height 200 has its lower edge at 720 - 500 - 200 =
    // 20.
    return ScreenRect{g.x, static_cast<float>(size.height) - g.y - g.height, g.width, g.height};
}

// Checks the state the game is in on every screen shape, without running a frame. The sample texts
// go in first, so that the labels are measured at their longest. The kit is left at the last shape
// afterwards, and a test that plays on continues at that size.
void checkScreen(LevelTestKit& kit, const std::string& state) {
    fillLongestTexts(kit);
    const RoomyMetrics roomy;
    const FontMetrics fixed;
    for (ScreenSize size : testing::kScreenShapes) {
        kit.app.setScreenSize(size);
        const std::string where = state + " at " + sizeName(size) + ": ";
        const Vec2 screenSize{static_cast<float>(size.width), static_cast<float>(size.height)};
        const ScreenRect screen{0, 0, screenSize.x, screenSize.y};
        const ScreenRect banner = AdOverlayView::bannerRect(screenSize);
        // Gathered again for every shape, because the rects hold only for the size just set.
        const std::vector<Widget> widgets = visibleWidgets(kit);
        // Without this an empty canvas would pass, as the loops below would have nothing to check.
        ASSERT_FALSE(widgets.empty()) << where;
        const std::optional<ScreenRect> wheel = wheelRect(kit, size);
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const Widget& w = widgets[i];
            EXPECT_TRUE(inside(w.rect, screen))
                << where << w.object->path() << " " << describe(w.rect) << " leaves the screen";
            // A widget that fills the screen, such as the dimming behind a panel, cannot avoid the
            // banner and is excused. Equality is exact, so one that is slightly smaller is still
            // checked.
            if (!(w.rect == screen)) {
                EXPECT_FALSE(overlap(w.rect, banner))
                    << where << w.object->path() << " " << describe(w.rect)
                    << " lies under the banner " << describe(banner);
            }
            // Only buttons are held against the wheel, as the two would compete for the same
            // touch; pictures and plain texts may lie under it.
            if (wheel && w.object->getComponent<Button>() != nullptr) {
                EXPECT_FALSE(overlap(w.rect, *wheel))
                    << where << w.object->path() << " " << describe(w.rect)
                    << " lies under the steering wheel " << describe(*wheel);
            }
            // Starting at i + 1 compares each pair once and no widget with itself.
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                const Widget& v = widgets[j];
                // A child normally lies on its parent, so pairs along one branch are left out.
                // Siblings and widgets of different panels are still compared.
                if (isAncestor(w.object, v.object) || isAncestor(v.object, w.object) ||
                    onBackdrop(w, v, screen)) {
                    continue;
                }
                EXPECT_FALSE(overlap(w.rect, v.rect))
                    << where << w.object->path() << " " << describe(w.rect) << " overlaps "
                    << v.object->path() << " " << describe(v.rect);
            }
            if (const Text* text = w.object->getComponent<Text>(); text && text->enabled()) {
                // Each text is laid out twice, with the fixed glyphs and with the wider ones. The
                // cast gives both entries of the list the same pointer type, which the loop needs.
                for (const FontMetrics* metrics :
                     {&fixed, static_cast<const FontMetrics*>(&roomy)}) {
                    const TextGeometry g = kit.ui.textGeometry(*text, *metrics);
                    for (const UiVertex& v : g.vertices) {
                        // A rect of no width and height stands for a single point, so every corner
                        // of every glyph must lie within the widget.
                        if (!inside({v.position.x, v.position.y, 0, 0}, w.rect)) {
                            ADD_FAILURE()
                                << where << "\"" << text->text << "\" in " << w.object->path()
                                << " " << describe(w.rect) << " does not fit"
                                << (metrics == &roomy ? " with wide glyphs" : "");
                            // One corner outside is enough to report the text. This leaves only
                            // the loop over the corners, so the other glyph model still gets its
                            // turn.
                            break;
                        }
                    }
                }
            }
        }
    }
}

// The opening's texts over the HUD, before the driving buttons come.
TEST(CanvasLayoutOpening, TheOpeningsCardCaptionAndCountStayClearOfTheHud) {
    LevelDrive drive;
    ASSERT_EQ(drive.startError, "");
    struct Moment {
        long frame;
        const char* shows;
        const char* path;
    };
    // Both moments come from one drive that is played on, so they have to stand in order of time.
    for (const Moment& m : {Moment{120, "the card", "Canvas/HUD/Opening/Card"},
                            Moment{1000, "the count", "Canvas/HUD/Opening/Countdown"}}) {
        drive.runThrough(m.frame);
        // Confirms that the opening has reached the intended moment; otherwise the layout check
        // would pass without the text it is meant for.
        ASSERT_TRUE(drive.kit.find(m.path)->activeInHierarchy()) << m.shows;
        ASSERT_TRUE(drive.kit.find("Canvas/HUD/Opening/Caption")->activeInHierarchy()) << m.shows;
        checkScreen(drive.kit, std::string("opening, ") + m.shows);
    }
}

// Gives each test its own level, driven until the controls have appeared. The tests then bring up
// one panel each and hand that state to checkScreen.
class CanvasLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // level that did not start.
        ASSERT_EQ(drive.startError, "");
        drive.runThrough(LevelDrive::kControlsDue + 1);  // driving: the HUD and the controls
        ASSERT_TRUE(drive.kit.find("TouchControls/Controls2")->activeInHierarchy());
    }
    Ace_IngameUiControl& ui() { return *Ace_IngameUiControl::Static.get(); }
    bool shown(const char* path) {
        GameObject* o = drive.kit.find(path);
        // A path that is not in the scene counts as not shown, the same as an inactive object.
        return o != nullptr && o->activeInHierarchy();
    }

    LevelDrive drive;
};

TEST_F(CanvasLayout, DrivingTheHudAndTheDrivingButtonsStayApart) {
    checkScreen(drive.kit, "driving");
}

TEST_F(CanvasLayout, AfterTheOpeningTheGuideStaysClearOfTheHudAndTheDrivingButtons) {
    // The guide is checked later than the plain driving screen, at 90 frames past the due time of
    // the controls instead of 1.
    drive.runThrough(LevelDrive::kControlsDue + 90);
    ASSERT_TRUE(shown("Canvas/HUD/Guide/Distance"));
    checkScreen(drive.kit, "driving with the guide");
}

TEST_F(CanvasLayout, ThePauseMenuSitsClearOfTheDrivingButtons) {
    // Goes through the real button, which also shows that it can be pressed while driving. The
    // frame after it lets the game react before the panel is looked for.
    ASSERT_TRUE(drive.kit.ui.press("PauseButton"));
    drive.kit.frame();
    ASSERT_TRUE(shown("Canvas/PauseMenu"));
    EXPECT_FALSE(shown("TouchControls")) << "the panel hides the driving controls";
    checkScreen(drive.kit, "paused");
}

TEST_F(CanvasLayout, TheGameOverPanelSitsClearOfTheDrivingButtons) {
    // Called directly, so the test need not play the level until it is lost.
    ui().gameend();
    drive.kit.frame();
    ASSERT_TRUE(shown("Canvas/GameOverPanel"));
    EXPECT_FALSE(shown("TouchControls")) << "the panel hides the driving controls";
    checkScreen(drive.kit, "game over");
}

TEST_F(CanvasLayout, TheFinishPanelSitsClearOfTheDrivingButtons) {
    ui().GameFinishMenuActive();
    // Runs half a second, not a single frame, and then waits on the panel's Buttons, so that the
    // check covers the panel with its buttons in place.
    drive.kit.runSeconds(0.5);
    ASSERT_TRUE(shown("Canvas/FinishPanel/Buttons"));
    EXPECT_FALSE(shown("TouchControls")) << "the panel hides the driving controls";
    checkScreen(drive.kit, "finished");
}

TEST_F(CanvasLayout, TheFailPanelSitsClearOfTheHudAndTheDrivingButtons) {
    auto* fail = drive.kit.find("Car2")->getComponent<FAILDPANNEL>();
    ASSERT_NE(fail, nullptr);
    // Hands the car the edge of the world as if it had driven into it, which brings the failure
    // without steering there.
    fail->onTriggerEnter(*drive.kit.find("WorldEdge")->getComponent<Collider>());
    drive.kit.frame();
    ASSERT_TRUE(shown("Canvas/FailPanel"));
    // Matters for the check below: with the HUD still up, its widgets are compared with those of
    // the panel.
    ASSERT_TRUE(shown("Canvas/HUD")) << "the fail panel leaves the HUD up";
    EXPECT_FALSE(shown("TouchControls")) << "the panel hides the driving controls";
    checkScreen(drive.kit, "failed");
}

// The menu's popups lie over its panels by design; tests/frontend checks it panel by panel.
TEST(ShippedScreens, TheOtherScenesTextsFitOnEveryScreenShape) {
    // Every scene gets a fresh kit, so no settings or objects carry over from the one before.
    // checkScreen applies all its rules here, not only the one about texts.
    for (const char* sceneName : {"Splash", "UpGradeLevel", "TruckGarage", "CarShowroom"}) {
        LevelTestKit kit;
        ASSERT_EQ(kit.start(sceneName), "") << sceneName;
        kit.frame();
        checkScreen(kit, sceneName);
    }
}

}  // namespace
}  // namespace cr
