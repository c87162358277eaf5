// Every panel of the menu scene on phone and tablet shapes, with the ad banner up: each widget
// lies on the screen and clear of the banner, widgets of a panel (and the coin display over it)
// do not overlap, a card lies under what stands on it, and texts fit their rects with the
// canvas's glyph model and with wider glyphs like the window's font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/MenuKit.h"
#include "platform/app/AdOverlayView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/LayoutChecks.h"

namespace cr {
namespace {

using testing::collectWidgets;
using testing::inside;
using testing::isAncestor;
using testing::MenuKit;
using testing::overlap;
using testing::RoomyMetrics;
using testing::Widget;

// A cover lies over its day button on purpose: it is what keeps the button shut.
bool coverOverItsButton(const GameObject* a, const GameObject* b) {
    return (a->name() == "Cover" && isAncestor(a->parent(), b)) ||
           (b->name() == "Cover" && isAncestor(b->parent(), a));
}

// A card: drawn under the widgets that stand on it; it holds no button and no text.
bool onCard(const Widget& a, const Widget& b) {
    auto card = [](const Widget& w) {
        return w.object->name() == "Backdrop" && w.object->getComponent<Button>() == nullptr &&
               w.object->getComponent<Text>() == nullptr;
    };
    return (card(a) && inside(b.rect, a.rect)) || (card(b) && inside(a.rect, b.rect));
}

void checkPanel(MenuKit& kit, const std::string& panelPath) {
    GameObject* panel = kit.find(panelPath);
    ASSERT_NE(panel, nullptr) << panelPath;
    const RoomyMetrics roomy;
    const FontMetrics fixed;
    for (ScreenSize size : testing::kScreenShapes) {
        kit.app.setScreenSize(size);
        const std::string where =
            panelPath + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
        std::vector<Widget> widgets;
        for (GameObject* c : panel->children()) {
            collectWidgets(kit.ui, *c, widgets);
        }
        ASSERT_FALSE(widgets.empty()) << where;
        if (panelPath != "Canvas/Loading") {  // the coin display is hidden while loading
            collectWidgets(kit.ui, *kit.find("Canvas/Coins"), widgets);
        }
        const ScreenRect screen{0, 0, static_cast<float>(size.width),
                                static_cast<float>(size.height)};
        const ScreenRect banner = AdOverlayView::bannerRect({screen.width, screen.height});
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const Widget& w = widgets[i];
            EXPECT_TRUE(inside(w.rect, screen)) << where << ": " << w.object->path();
            if (!(w.rect == screen)) {
                EXPECT_FALSE(overlap(w.rect, banner))
                    << where << ": " << w.object->path() << " lies under the banner";
            }
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                const Widget& v = widgets[j];
                if (isAncestor(w.object, v.object) || isAncestor(v.object, w.object) ||
                    coverOverItsButton(w.object, v.object) || onCard(w, v)) {
                    continue;
                }
                EXPECT_FALSE(overlap(w.rect, v.rect))
                    << where << ": " << w.object->path() << " overlaps " << v.object->path();
            }
            if (const Text* text = w.object->getComponent<Text>()) {
                for (const FontMetrics* metrics :
                     {&fixed, static_cast<const FontMetrics*>(&roomy)}) {
                    for (const UiVertex& vertex : kit.ui.textGeometry(*text, *metrics).vertices) {
                        if (!inside({vertex.position.x, vertex.position.y, 0, 0}, w.rect)) {
                            ADD_FAILURE() << where << ": \"" << text->text << "\" does not fit "
                                          << w.object->path();
                            break;
                        }
                    }
                }
            }
        }
    }
}

TEST(MenuLayout, EveryPanelFitsPhoneAndTabletShapes) {
    MenuKit kit;
    kit.openMenu();
    // The longest values the labels show.
    kit.find("Canvas/Coins/Label")->getComponent<Text>()->text = "2147483647";
    for (const char* row : {"MagnetRow", "MultiplierRow"}) {
        const std::string base = std::string("Canvas/Store/") + row;
        kit.find(base + "/Cost")->getComponent<Text>()->text = " 99999";
    }
    kit.find("Canvas/Store/MagnetRow/MagnetFull")->getComponent<Text>()->text = "Full";
    kit.find("Canvas/Store/MultiplierRow/MultiplierFull")->getComponent<Text>()->text = "Full";
    // The vehicle selection and its popups are laid out, and checked, with their components.
    const char* panels[] = {"Canvas/MainMenu",
                            "Canvas/Credits",
                            "Canvas/LevelSelection",
                            "Canvas/ControlSelection",
                            "Canvas/Loading",
                            "Canvas/Store",
                            "Canvas/StoreUnsufficentCoins",
                            "Canvas/DailyReward",
                            "Canvas/GDPRPopUp",
                            "Canvas/PlayerSelection",
                            "Canvas/ByPopup",
                            "Canvas/UnsufficentCoinsForPlayerselection",
                            "Canvas/UnsufficentCoins"};
    GameObject* canvas = kit.find("Canvas");
    for (const char* path : panels) {
        for (GameObject* c : canvas->children()) {
            c->setActive(c->name() == "Coins" || c->path() == path);
        }
        for (int slot = 1; slot <= 4; ++slot) {  // every light on
            for (const char* row : {"MagnetRow", "MultiplierRow"}) {
                kit.find(std::string("Canvas/Store/") + row + "/Slot" + std::to_string(slot) +
                         "/Light")
                    ->setActive(true);
            }
        }
        checkPanel(kit, path);
    }
}

}  // namespace
}  // namespace cr
