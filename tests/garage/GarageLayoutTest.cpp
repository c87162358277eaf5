// The garage's, the showroom's and the upgrade screen's canvases on phone and tablet shapes, with
// the ad banner up, on their own and with each dialog open: every widget lies on the screen and
// clear of the banner, no two overlap (a dialog's shield lies under it), and every text fits its
// rect with the canvas's glyph model and with wider glyphs like the window's font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/GarageScene.h"
#include "platform/app/AdOverlayView.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Graphic.h"
#include "support/LayoutChecks.h"

namespace cr::garagetest {
namespace {

using cr::testing::collectWidgets;
using cr::testing::inside;
using cr::testing::isAncestor;
using cr::testing::overlap;
using cr::testing::RoomyMetrics;
using cr::testing::Widget;

class GarageLayoutTest : public GarageScene {
protected:
    void check(const std::string& rootPath, const std::string& where) {
        const RoomyMetrics roomy;
        const FontMetrics fixed;
        for (ScreenSize size : cr::testing::kScreenShapes) {
            kit.app.setScreenSize(size);
            const std::string at =
                where + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
            const ScreenRect screen{0, 0, static_cast<float>(size.width),
                                    static_cast<float>(size.height)};
            const ScreenRect banner = AdOverlayView::bannerRect({screen.width, screen.height});
            std::vector<Widget> widgets;
            collectWidgets(kit.ui, object(rootPath), widgets);
            ASSERT_FALSE(widgets.empty()) << at;
            for (std::size_t i = 0; i < widgets.size(); ++i) {
                const Widget& w = widgets[i];
                if (w.rect == screen) {  // a shield under everything
                    continue;
                }
                EXPECT_TRUE(inside(w.rect, screen)) << at << ": " << w.object->path();
                EXPECT_FALSE(overlap(w.rect, banner))
                    << at << ": " << w.object->path() << " lies under the banner";
                for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                    const Widget& v = widgets[j];
                    if (v.rect == screen || isAncestor(w.object, v.object) ||
                        isAncestor(v.object, w.object)) {
                        continue;
                    }
                    EXPECT_FALSE(overlap(w.rect, v.rect))
                        << at << ": " << w.object->path() << " overlaps " << v.object->path();
                }
                if (const Text* text = w.object->getComponent<Text>()) {
                    for (const FontMetrics* metrics :
                         {&fixed, static_cast<const FontMetrics*>(&roomy)}) {
                        for (const UiVertex& vertex :
                             kit.ui.textGeometry(*text, *metrics).vertices) {
                            if (!inside({vertex.position.x, vertex.position.y, 0, 0}, w.rect)) {
                                ADD_FAILURE() << at << ": \"" << text->text << "\" does not fit "
                                              << w.object->path();
                                break;
                            }
                        }
                    }
                }
            }
        }
    }
};

struct Screen {
    const char* scene;
    const char* dialog;  // shown on its own over the scene, or null for the scene as it opens
};

TEST_F(GarageLayoutTest, EveryScreenAndDialogFitsPhoneAndTabletShapes) {
    const Screen screens[] = {{"TruckGarage", nullptr},        {"TruckGarage", "BuyDialog"},
                              {"TruckGarage", "NoCashDialog"}, {"CarShowroom", nullptr},
                              {"CarShowroom", "BuyPopup"},     {"CarShowroom", "NoCoins"},
                              {"UpGradeLevel", nullptr}};
    for (const Screen& s : screens) {
        open(s.scene);
        // The longest values the labels show.
        const std::string scene = s.scene;
        if (scene != "UpGradeLevel") {
            const char* wallet =
                scene == "TruckGarage" ? "Canvas/TopBar/Cash" : "Canvas/TopBar/Coins";
            object(wallet).getComponent<Text>()->text = "2147483647";
        }
        if (scene == "TruckGarage") {
            object("Canvas/Buy/Label").getComponent<Text>()->text = "BUY VEHICLE";
            object("Canvas/PriceGroup").setActive(true);
            object("Canvas/PriceGroup/Price").getComponent<Text>()->text = "300000";
            object("Canvas/Lock").setActive(true);
        }
        if (s.dialog == nullptr) {
            check("Canvas", s.scene);
        } else {
            const std::string path = std::string("Canvas/") + s.dialog;
            object(path).setActive(true);
            check(path, scene + " " + s.dialog);
        }
    }
}

}  // namespace
}  // namespace cr::garagetest
