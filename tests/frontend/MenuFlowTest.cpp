// The splash, the main menu, the consent popup, the back key and the way from the menu into a
// level, on the shipped scenes with touches on their buttons.
#include <gtest/gtest.h>

#include "frontend/LoadingRotation.h"
#include "frontend/MainMenuScreens.h"
#include "frontend/MenuKit.h"
#include "frontend/levelSelection.h"
#include "level/GameLevels.h"
#include "platform/ui/Image.h"
#include "state/Settings.h"

namespace cr {
namespace {

using testing::MenuKit;

// The checks at 1.9 and then 2.1 seconds bracket the two-second wait from both sides.
TEST(Splash, WithoutATouchTheMenuOpensAfterTwoSecondsAndTheScreenNeverSleeps) {
    MenuKit kit;
    ASSERT_EQ(kit.start("Splash"), "");
    kit.runSeconds(1.9);
    EXPECT_EQ(kit.scenes.currentName(), "Splash");
    EXPECT_EQ(kit.app.sleepTimeout(), App::kNeverSleep);
    kit.runSeconds(0.2);
    EXPECT_EQ(kit.scenes.currentName(), "MainMenu");
}

// Each case has its own kit in its own scope, so the first is gone before the second begins.
TEST(Splash, ATouchOpensTheMenuAtOnceAndTheBackKeyQuits) {
    {
        MenuKit kit;
        ASSERT_EQ(kit.start("Splash"), "");
        kit.frame();
        kit.send(TouchEvent{0, TouchPhase::Began, {640, 360}});
        kit.frame();
        EXPECT_EQ(kit.scenes.currentName(), "MainMenu");
        EXPECT_FALSE(kit.engine.quitRequested());
    }
    {
        MenuKit kit;
        ASSERT_EQ(kit.start("Splash"), "");
        // Sent directly after the start, without a frame in between, so the key works from the
        // first frame the test runs.
        kit.send(KeyEvent{Key::Escape, true});
        kit.frame();
        EXPECT_TRUE(kit.engine.quitRequested());
    }
}

TEST(ConsentPopup, FirstRunAsksAndOkInitialisesAndTheNextStartKeepsItHidden) {
    MenuKit kit;
    // Not openMenuPastPopups, which stores "UserConsent" and would keep the popup from showing.
    kit.openMenu();
    EXPECT_TRUE(kit.shown("Canvas/GDPRPopUp"));
    EXPECT_FALSE(kit.ads.initialised());
    kit.tap("Canvas/GDPRPopUp/Frame/OK");
    EXPECT_FALSE(kit.shown("Canvas/GDPRPopUp"));
    EXPECT_TRUE(kit.ads.initialised());
    EXPECT_EQ(kit.ads.recordedConsent(), std::optional<bool>(true));

    kit.openMenu();  // the next start, with the decision on record
    EXPECT_FALSE(kit.shown("Canvas/GDPRPopUp"));
}

// A refusal still initialises the ads, but with false on record. The popup stays up, so OK can
// replace that false with true afterwards.
TEST(ConsentPopup, PrivacyRecordsARefusalOpensThePolicyAndLeavesThePopupUp) {
    MenuKit kit;
    kit.openMenu();
    kit.tap("Canvas/GDPRPopUp/Frame/Privacy");
    EXPECT_TRUE(kit.shown("Canvas/GDPRPopUp"));
    EXPECT_TRUE(kit.ads.initialised());
    EXPECT_EQ(kit.ads.recordedConsent(), std::optional<bool>(false));
    // Fatal, because the first address is read right after.
    ASSERT_EQ(kit.app.openedUrls().size(), 1u);
    EXPECT_EQ(kit.app.openedUrls()[0], "https://checkpoint-rush.example/privacy");
    kit.tap("Canvas/GDPRPopUp/Frame/OK");
    EXPECT_EQ(kit.ads.recordedConsent(), std::optional<bool>(true));
    EXPECT_FALSE(kit.shown("Canvas/GDPRPopUp"));
}

TEST(MainMenuButtons, EachOpensItsPanelOrPageAndSetsTheScreenValue) {
    MenuKit kit;
    kit.openMenuPastPopups();
    ASSERT_TRUE(kit.shown("Canvas/MainMenu"));
    ASSERT_FALSE(kit.shown("Canvas/DailyReward"));

    // Both buttons only open a page. The tap on Store below would fail if either had taken the
    // main menu off the screen.
    kit.tap("Canvas/MainMenu/More");
    kit.tap("Canvas/MainMenu/Review");
    EXPECT_EQ(kit.app.openedUrls(),
              (std::vector<std::string>{"https://checkpoint-rush.example/developer",
                                        "https://checkpoint-rush.example/game"}));

    kit.tap("Canvas/MainMenu/Store");
    EXPECT_TRUE(kit.shown("Canvas/Store"));
    EXPECT_FALSE(kit.shown("Canvas/MainMenu"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::StoreMenu);
    kit.tap("Canvas/Store/Back");
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
    // Back swaps the panels but not the value, so currentScreen does not tell which panel is
    // visible. After this step it says StoreMenu while the main menu is shown.
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::StoreMenu) << "Back keeps it";

    kit.tap("Canvas/MainMenu/Play");
    EXPECT_TRUE(kit.shown("Canvas/PlayerSelection"));
    EXPECT_FALSE(kit.shown("Canvas/MainMenu"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::playerSelectionMenu);
    EXPECT_FALSE(kit.engine.quitRequested());
}

// After Back the value is still CredtsMenu, so the second tap sets what is already there. The
// panel must open all the same, which means that its opening cannot depend on the value changing.
TEST(MainMenuButtons, CreditsBackLeavesTheScreenValueSoTheSecondOpeningChangesNothing) {
    MenuKit kit;
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Credits");
    EXPECT_TRUE(kit.shown("Canvas/Credits"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::CredtsMenu);
    kit.tap("Canvas/Credits/Back");
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::CredtsMenu);
    kit.tap("Canvas/MainMenu/Credits");
    EXPECT_EQ(MainMenuScreens::lastScreen, MainMenuScreens::CredtsMenu);
    EXPECT_TRUE(kit.shown("Canvas/Credits"));
}

TEST(MainMenuButtons, ExitQuits) {
    MenuKit kit;
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Exit");
    EXPECT_TRUE(kit.engine.quitRequested());
}

// Each step back starts a lock of half a second in which a further press does nothing. The waits
// of 0.6 seconds let it run out; without them the next press would be swallowed like the second
// one here.
TEST(MenuBackKey, StepsBackFromLevelsToVehiclesToTheMainMenuThenQuits) {
    MenuKit kit;
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    ASSERT_TRUE(kit.shown("Canvas/LevelSelection"));

    kit.pressBack();
    EXPECT_TRUE(kit.shown("Canvas/PlayerSelection"));
    EXPECT_FALSE(kit.shown("Canvas/LevelSelection"));
    kit.pressBack();  // within half a second: the lock holds
    EXPECT_TRUE(kit.shown("Canvas/PlayerSelection"));
    kit.runSeconds(0.6);
    kit.pressBack();
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
    EXPECT_FALSE(kit.engine.quitRequested());
    kit.runSeconds(0.6);
    kit.pressBack();
    EXPECT_TRUE(kit.engine.quitRequested());
}

TEST(MenuBackKey, QuitsFromPanelsItDoesNotStepBackFrom) {
    for (const char* opener : {"Credits", "Store"}) {
        MenuKit kit;
        kit.openMenuPastPopups();
        kit.tap(std::string("Canvas/MainMenu/") + opener);
        // Far shorter than the lock between steps, yet the press counts, since no back press came
        // before it.
        kit.runSeconds(0.1);
        kit.pressBack();
        EXPECT_TRUE(kit.engine.quitRequested()) << opener;
    }
    MenuKit kit;  // the daily reward panel up
    // Only the consent is stored. Without "AlreadyGivenDayCount" the daily reward panel comes up,
    // which openMenuPastPopups avoids.
    kit.store.setInt("UserConsent", 1);
    kit.openMenu();
    ASSERT_TRUE(kit.shown("Canvas/DailyReward"));
    kit.pressBack();
    EXPECT_TRUE(kit.engine.quitRequested());
}

TEST(MenuScreens, BecomingLoadingHidesEveryListedPanelAndShowsTheLoadingPanel) {
    MenuKit kit;
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    // Written directly, with no button involved: the menu has to notice the changed value on its
    // next frame and switch the panels itself.
    MainMenuScreens::currentScreen = MainMenuScreens::loadingmenu;
    kit.frame();
    EXPECT_TRUE(kit.shown("Canvas/Loading"));
    // After Play only the vehicle selection was up, so that row shows the hiding. The others make
    // sure that no other listed panel is shown beside the loading panel.
    for (const char* panel : {"Canvas/MainMenu", "Canvas/PlayerSelection", "Canvas/Credits",
                              "Canvas/LevelSelection", "Canvas/ControlSelection"}) {
        EXPECT_FALSE(kit.shown(panel)) << panel;
    }
}

// The new value and the key arrive in the same frame, and the key wins: both screen values go back
// to the main menu and the level selection never stays. On a later frame the same key would quit
// from Credits instead.
TEST(MenuScreens, ABackKeyOnTheFrameOfAChangeGoesHome) {
    MenuKit kit;
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Credits");  // the change has been seen
    MainMenuScreens::currentScreen = MainMenuScreens::LevelSelectionMenu;
    kit.send(KeyEvent{Key::Escape, true});
    kit.frame();
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::mainmenu);
    EXPECT_EQ(MainMenuScreens::lastScreen, MainMenuScreens::mainmenu);
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
    EXPECT_FALSE(kit.shown("Canvas/Credits"));
}

// Play, the vehicle selection, a level, a control mode, the loading bar, the level.
TEST(LoadingFlow, TheChosenLevelIsNamedThenLoadedOnceFromTheLoadingPanel) {
    MenuKit kit;
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    ASSERT_TRUE(kit.shown("Canvas/LevelSelection"));
    // The 2 is the first level's build index, so this is the first button, open even with nothing
    // stored.
    kit.tap("Canvas/LevelSelection/Levels/2/Button");
    EXPECT_EQ(levelSelection::levelName, testing::gameLevels().front().scene);
    EXPECT_EQ(kit.scenes.currentName(), "MainMenu") << "the level waits for the controls";
    EXPECT_TRUE(kit.shown("Canvas/ControlSelection"));
    EXPECT_FALSE(kit.shown("Canvas/LevelSelection"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::ControllSelection);

    kit.tap("Canvas/ControlSelection/ButtonMode");
    // The button mode is stored as 2 and the joystick as 1, so the default of 0 would show a
    // missing write.
    EXPECT_EQ(kit.store.getInt("selectionMode", 0), 2);
    EXPECT_TRUE(kit.shown("Canvas/Loading"));
    EXPECT_FALSE(kit.shown("Canvas/Coins"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::loadingmenu);

    // The image belongs to the menu scene, so the pointer is not used after the wait that ends
    // with the level loaded.
    auto* bar = kit.find("Canvas/Loading/Bar/Fill")->getComponent<Image>();
    const float early = bar->fillAmount();
    kit.runSeconds(0.3);
    EXPECT_EQ(kit.scenes.currentName(), "MainMenu");
    EXPECT_GT(bar->fillAmount(), early);
    // While waiting, the bar may fill only its share for the wait; the rest is kept for the load.
    // The small margin allows for float rounding.
    EXPECT_LT(bar->fillAmount(), LoadingRotation::kWaitShare + 1e-4f);
    // Brings the total to 0.8 seconds. The level must not load by 0.3 but must be there by now.
    kit.runSeconds(0.5);
    EXPECT_EQ(kit.scenes.currentName(), testing::gameLevels().front().scene);
}

// Unlike Back in the store and credits panels, Back from the controls does update the screen
// value. The level can then be chosen again and the joystick picked on the second visit.
TEST(LoadingFlow, JoystickStoresOneAndControlBackReturnsToTheLevels) {
    MenuKit kit;
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    kit.store.setInt("Unlock", 3);
    kit.tap("Canvas/LevelSelection/Levels/2/Button");
    kit.tap("Canvas/ControlSelection/Back");
    EXPECT_TRUE(kit.shown("Canvas/LevelSelection"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::LevelSelectionMenu);
    kit.tap("Canvas/LevelSelection/Levels/2/Button");
    kit.tap("Canvas/ControlSelection/JoyStickMode");
    EXPECT_EQ(kit.store.getInt("selectionMode", 0), 1);
    kit.runSeconds(0.6);
    EXPECT_EQ(kit.scenes.currentName(), testing::gameLevels().front().scene);
}

// Without a load the bar follows the wait and stops at half: 0.25 gives 0.25, and 3 gives 0.5.
// With a load, its progress fills the other half: 0.5 + 0.5 * 0.9 = 0.95, and a finished load
// gives exactly 1.
TEST(LoadingBar, RunsWithTheWaitThenWithTheLoad) {
    EXPECT_FLOAT_EQ(LoadingRotation::barFill(0, nullptr), 0);
    EXPECT_FLOAT_EQ(LoadingRotation::barFill(0.25f, nullptr), 0.25f);
    EXPECT_FLOAT_EQ(LoadingRotation::barFill(3, nullptr), 0.5f);
    SceneLoadProgress load;
    load.progress = 0.9f;
    EXPECT_FLOAT_EQ(LoadingRotation::barFill(0.5f, &load), 0.95f);
    load.progress = 1;
    EXPECT_FLOAT_EQ(LoadingRotation::barFill(0.5f, &load), 1);
}

}  // namespace
}  // namespace cr
