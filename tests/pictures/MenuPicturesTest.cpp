// Every screen the game shows outside the drive, pictured: the splash and the menu's panels in
// the order a new player taps through them (and the credits and the store on the way), the
// scenes the menu leads to besides the levels, and the panels a level puts over the drive; each
// at every picture size, laid out for that screen from the start.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "autopilot/LevelReading.h"
#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/FAILDPANNEL.h"
#include "gameplay/GameController.h"
#include "pictures/PictureKit.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace cr {
namespace {

using testing::kPictureSizes;
using testing::PictureKit;
using testing::sizeName;

constexpr double kSettleSeconds = 0.5;  // for a panel that has just come up to settle
constexpr double kWaitSeconds = 10;     // for one to come up at all
constexpr int kFirstLevel = 2;

bool shown(PictureKit& pictures, const std::string& path) {
    const GameObject* object = pictures.kit.find(path);
    return object != nullptr && object->activeInHierarchy();
}

std::string sizeTestName(const ::testing::TestParamInfo<PixelSize>& info) {
    return sizeName(info.param);
}

class MenuPictures : public ::testing::TestWithParam<PixelSize> {
protected:
    void SetUp() override { ASSERT_TRUE(pictures_.ready()); }

    // Waits for `panel` to come up and settle, then pictures it as `name`.
    void pictureWhenShown(const std::string& panel, const std::string& name,
                          double settle = kSettleSeconds) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(pictures_.runUntil([&] { return shown(pictures_, panel); }, kWaitSeconds))
            << panel << " never came up";
        pictures_.kit.runSeconds(settle);
        ASSERT_TRUE(shown(pictures_, panel)) << panel << " went again";
        // A full-screen ad over the panel is pictured once, then closed as a player closes it:
        // by its close button, once that is offered.
        if (pictures_.kit.ads.overlay()) {
            if (!adPictured_) {
                adPictured_ = pictures_.capture("interstitial_ad");
            }
            AdPlatform& ads = pictures_.kit.ads;
            ASSERT_TRUE(pictures_.runUntil(
                [&] { return !ads.overlay() || ads.overlay()->closeEnabled; }, kWaitSeconds));
            if (ads.overlay()) {
                ASSERT_TRUE(ads.closeCurrent());
            }
            ASSERT_TRUE(shown(pictures_, panel)) << panel << " went while the ad was up";
        }
        pictures_.capture(name);
    }
    void tap(std::initializer_list<std::string_view> names) {
        const std::optional<ScreenControl> control =
            findControl(pictures_.kit.scene(), pictures_.kit.ui, names);
        ASSERT_TRUE(control) << "no " << *names.begin() << " to tap";
        pictures_.tapAt(control->at());
    }

    PictureKit pictures_{GetParam()};
    bool adPictured_ = false;
};

TEST_P(MenuPictures, EveryPanelFromTheSplashToALevelsLoadingIsPictured) {
    testing::LevelTestKit& kit = pictures_.kit;
    ASSERT_EQ(kit.start("Splash"), "");
    kit.runSeconds(1);
    pictures_.capture("splash");
    pictures_.tapAt(kit.ui.screenSize() * 0.5f);
    ASSERT_TRUE(
        pictures_.runUntil([&] { return kit.scenes.currentName() == "MainMenu"; }, kWaitSeconds));

    pictureWhenShown("Canvas/GDPRPopUp", "consent");
    tap({"OK"});
    pictureWhenShown("Canvas/DailyReward", "daily_reward");
    tap({"day1", "day2", "day3", "day4"});
    ASSERT_TRUE(
        pictures_.runUntil([&] { return !shown(pictures_, "Canvas/DailyReward"); }, kWaitSeconds));
    pictureWhenShown("Canvas/MainMenu", "main_menu");

    // Side panels of the main menu, each left by its Back button.
    const struct {
        const char* button;
        const char* panel;
        const char* name;
    } sidePanels[] = {{"Credits", "Canvas/Credits", "credits"}, {"Store", "Canvas/Store", "store"}};
    for (const auto& side : sidePanels) {
        tap({side.button});
        pictureWhenShown(side.panel, side.name);
        tap({"Back"});
        pictureWhenShown("Canvas/MainMenu", std::string("main_menu_after_") + side.name);
    }

    tap({"Play"});
    pictureWhenShown("Canvas/PlayerSelection", "vehicle_selection");
    tap({"Select"});
    pictureWhenShown("Canvas/LevelSelection", "level_selection");
    const std::optional<ScreenControl> level = findLevelButton(kit.scene(), kit.ui, kFirstLevel);
    ASSERT_TRUE(level) << "no open button for the first level";
    pictures_.tapAt(level->at());
    pictureWhenShown("Canvas/ControlSelection", "control_mode");
    tap({"ButtonMode"});
    // Up only while the level loads: pictured as it comes.
    pictureWhenShown("Canvas/Loading", "loading", 0);
}

TEST_P(MenuPictures, TheUpgradesTheGarageAndTheShowroomArePictured) {
    const struct {
        const char* scene;
        const char* name;
    } scenes[] = {
        {"UpGradeLevel", "upgrades"}, {"TruckGarage", "truck_garage"}, {"CarShowroom", "showroom"}};
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.scene);
        ASSERT_EQ(pictures_.kit.start(s.scene), "");
        pictures_.kit.runSeconds(1);
        pictures_.capture(s.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuPictures, ::testing::ValuesIn(kPictureSizes), sizeTestName);

class LevelPanelPictures : public ::testing::TestWithParam<PixelSize> {};

// The first level with its controls up, then a panel brought up as the game brings it up: the
// pause button tapped, the game ended, the vehicle at the world's edge.
TEST_P(LevelPanelPictures, ThePauseGameOverAndFailPanelsArePictured) {
    const struct {
        const char* panel;
        const char* name;
        std::function<void(PictureKit&)> bringUp;
    } cases[] = {
        {"Canvas/PauseMenu", "panel_pause",
         [](PictureKit& p) { ASSERT_TRUE(p.tap("PauseButton")) << "no pause button"; }},
        {"Canvas/GameOverPanel", "panel_game_over",
         [](PictureKit&) { Ace_IngameUiControl::Static.get()->gameend(); }},
        {"Canvas/FailPanel", "panel_fail",
         [](PictureKit& p) {
             GameObject* vehicle = GameController::Static.get()->playerobject.get();
             GameObject* edge = p.kit.find("WorldEdge/North");
             ASSERT_NE(vehicle, nullptr);
             ASSERT_NE(edge, nullptr);
             for (FAILDPANNEL* watcher : vehicle->getComponents<FAILDPANNEL>()) {
                 watcher->onTriggerEnter(*edge->getComponent<Collider>());
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureKit pictures(GetParam());
        ASSERT_TRUE(pictures.ready());
        ASSERT_EQ(pictures.kit.start(std::to_string(kFirstLevel)), "");
        ASSERT_TRUE(pictures.runUntil(
            [&] {
                return findControl(pictures.kit.scene(), pictures.kit.ui, {"AccelerateButton"})
                    .has_value();
            },
            30))
            << "the controls never came up";
        ASSERT_TRUE(readLevel().live);
        c.bringUp(pictures);
        ASSERT_TRUE(pictures.runUntil([&] { return shown(pictures, c.panel); }, kWaitSeconds))
            << c.panel << " never came up";
        pictures.kit.runSeconds(kSettleSeconds);
        pictures.capture(c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelPanelPictures, ::testing::ValuesIn(kPictureSizes),
                         sizeTestName);

}  // namespace
}  // namespace cr
