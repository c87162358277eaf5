// The level buttons' padlocks from "Unlock", the padlock overlays and the next-scene loader.
#include <gtest/gtest.h>

#include "frontend/LoadingScript.h"
#include "frontend/LockLevels.h"
#include "frontend/MenuKit.h"
#include "frontend/levelSelection.h"
#include "gameplay/Ace_IngameUiControl.h"
#include "support/ComponentKit.h"

namespace cr {
namespace {

using testing::MenuKit;

// Checks what decides whether a level can be entered, and where the game goes after one. The
// stored "Unlock" value is compared with the number that names a button's parent object, and those
// numbers are also build indices, so the shipped scene order is checked here too. Tests of the
// whole menu walk through Play and Select to reach the level panel, while tests of a single
// component build a few objects in a bare kit and run frames so that it can start.
struct LockCase {
    int unlock;  // -1: absent
    bool secondOpen;
};

TEST(LevelPadlocks, TheStoredUnlockOpensTheButtonsUpToItAndTheFirstIsAlwaysOpen) {
    // The second button sits under "3", so it opens from Unlock = 3 upwards: 2 falls just short,
    // 10 is well past, and an absent key counts as locked.
    for (const LockCase c :
         {LockCase{-1, false}, LockCase{2, false}, LockCase{3, true}, LockCase{10, true}}) {
        MenuKit kit;
        if (c.unlock >= 0) {
            // Stored before the menu opens, because buttons already on screen do not follow a
            // later write.
            kit.store.setInt("Unlock", c.unlock);
        }
        kit.openMenuPastPopups();
        kit.tap("Canvas/MainMenu/Play");
        kit.tap("Canvas/PlayerSelection/Select");
        const std::string second = "Canvas/LevelSelection/Levels/3/Button";
        EXPECT_TRUE(kit.button("Canvas/LevelSelection/Levels/2/Button")->interactable);
        EXPECT_FALSE(kit.shown("Canvas/LevelSelection/Levels/2/Button/Padlock"));
        EXPECT_EQ(kit.button(second)->interactable, c.secondOpen) << c.unlock;
        EXPECT_EQ(kit.shown(second + "/Padlock"), !c.secondOpen) << c.unlock;
        if (!c.secondOpen) {
            kit.tap(second);  // a locked button takes the touch and does nothing
            EXPECT_TRUE(kit.shown("Canvas/LevelSelection"));
            // Empty because the kit's constructor cleared this class-wide name and the locked tap
            // did not set it.
            EXPECT_TRUE(levelSelection::levelName.empty());
        } else {
            kit.tap(second);
            EXPECT_EQ(levelSelection::levelName, "CarLevel");
        }
    }
}

TEST(LevelPadlocks, UnlockAllStoresTheButtonCountAndShowsItNextTime) {
    MenuKit kit;
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    auto* levels = kit.find("Canvas/LevelSelection")->getComponent<levelSelection>();
    // Called directly on the component instead of through a tap.
    levels->UnlockAll();
    EXPECT_EQ(kit.store.getInt("Unlock", 0), 2);
    EXPECT_FALSE(kit.button("Canvas/LevelSelection/Levels/3/Button")->interactable)
        << "the buttons on screen stay as they were";
    // Starts the scene again on the same store, so the padlocks are worked out from the value just
    // written.
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    EXPECT_FALSE(kit.button("Canvas/LevelSelection/Levels/3/Button")->interactable)
        << "two buttons: Unlock = 2 still keeps level 3 shut";
}

TEST(LevelPadlocks, UnlockAllCountsEveryButtonAndWritesNothingForOne) {
    testing::ComponentKit kit;
    auto& panel = kit.make("Levels").addComponent<levelSelection>();
    std::vector<Handle<Button>> buttons;
    for (int i = 0; i < 10; ++i) {
        // The parents are named "2" to "11", one ahead of the button count.
        GameObject& parent = kit.make(std::to_string(i + 2));
        buttons.push_back(&kit.make("Button", {}, {}, &parent).addComponent<Button>());
    }
    panel.ButtonBlur = {buttons[0]};
    panel.UnlockAll();
    // With a single button the key must stay absent, which is not the same as holding 1.
    EXPECT_FALSE(kit.store.hasKey("Unlock"));
    panel.ButtonBlur = buttons;
    panel.UnlockAll();
    EXPECT_EQ(kit.store.getInt("Unlock", 0), 10);
}

TEST(LevelPadlocks, AButtonUnderAParentWithoutANumberStaysLocked) {
    testing::ComponentKit kit;
    // High enough for any numbered button here, so a locked one can only be due to its parent's
    // name.
    kit.store.setInt("Unlock", 99);
    auto& panel = kit.make("Levels").addComponent<levelSelection>();
    GameObject& good = kit.make("4");
    GameObject& bad = kit.make("4b");
    // The first button in the list is open whatever is stored, so the two under test are placed
    // behind it.
    auto& first = kit.make("Button", {}, {}, &kit.make("2")).addComponent<Button>();
    auto& open = kit.make("Button", {}, {}, &good).addComponent<Button>();
    auto& broken = kit.make("Button", {}, {}, &bad).addComponent<Button>();
    panel.ButtonBlur = {&first, &open, &broken};
    kit.frame();
    EXPECT_TRUE(open.interactable);
    EXPECT_FALSE(broken.interactable);
}

TEST(PadlockOverlay, GoesOnTheFirstLevelAlwaysAndOnOthersOnceTheirLevelIsFinished) {
    struct Case {
        bool level1;
        int stored;  // -1: absent
        bool gone;
    };
    // The level 1 flag wins over the stored value. Without it, an absent key and 0 both keep the
    // overlay, and 1 removes it.
    for (const Case c : {Case{true, -1, true}, Case{true, 1, true}, Case{false, -1, false},
                         Case{false, 0, false}, Case{false, 1, true}}) {
        testing::ComponentKit kit;
        if (c.stored >= 0) {
            kit.store.setInt("CarLevel", c.stored);
        }
        GameObject& overlay = kit.make("Padlock");
        auto& lock = overlay.addComponent<LockLevels>();
        lock.LocklevelName = "CarLevel";
        lock.isThisForLevel1 = c.level1;
        // A handle reads as null once its object is destroyed, where a plain pointer would be left
        // dangling.
        Handle<GameObject> handle = &overlay;
        kit.frames(2);
        EXPECT_EQ(handle.get() == nullptr, c.gone) << c.level1 << " " << c.stored;
    }
}

TEST(NextSceneLoader, LoadsTheSceneAfterItsOwnInBuildOrder) {
    MenuKit kit;
    kit.openMenuPastPopups();  // build index 1
    // Created in the running menu scene, so the scene after its own is 1 + 1 = 2.
    kit.scene().createObject("Next").addComponent<LoadingScript>();
    kit.frames(2);
    EXPECT_EQ(kit.scenes.currentIndex(), 2);
    EXPECT_EQ(kit.scenes.currentName(), "TestLevel");
}

// Stored "Unlock" values and the level buttons rely on this order.
TEST(ShippedBuildList, SplashMenuThenTheLevelsFromTwoThenTheOtherScenes) {
    const BuildList list = testing::shippedBuildList();
    ASSERT_GE(list.size(), 6);
    EXPECT_EQ(list.byIndex(0)->name, "Splash");
    EXPECT_EQ(list.byIndex(1)->name, "MainMenu");
    // Both spellings must resolve to the very same entry, as the pointers are compared. The menu
    // is opened elsewhere as "Mainmenu".
    EXPECT_EQ(list.byName("Mainmenu"), list.byIndex(1));
    EXPECT_EQ(list.byIndex(2)->name, "TestLevel");
    EXPECT_EQ(list.byIndex(3)->name, "CarLevel");
    EXPECT_EQ(list.byIndex(4)->name, "UpGradeLevel");
    for (const BuildEntry& e : list.entries()) {
        // The scene at index 4 is not flagged as a level in spite of its name, so the last level
        // is index 3.
        EXPECT_EQ(e.level, e.index == 2 || e.index == 3) << e.name;
    }
}

TEST(NextLevel, LeadsToTheNextLevelAndAfterTheLastOneToTheLevelSelection) {
    MenuKit kit;
    kit.store.setInt("UserConsent", 1);
    // Consent and all four rewards are on record, so no popup covers the menu that is reached
    // later in this test.
    kit.store.setInt("AlreadyGivenDayCount", 4);
    ASSERT_EQ(kit.start("TestLevel"), "");
    kit.frame();
    ASSERT_NE(Ace_IngameUiControl::Static.get(), nullptr);
    // From index 2 to index 3, which is still a level.
    Ace_IngameUiControl::Static->OnbuttonClick("NextLevel");
    kit.frame();
    EXPECT_EQ(kit.scenes.currentName(), "CarLevel");

    kit.store.setInt("Unlock", 4);  // as the finish line leaves it after the last level
    kit.frame();
    // Static is read again because the scene has changed since the first click, and the control
    // with it.
    Ace_IngameUiControl::Static->OnbuttonClick("NextLevel");
    kit.frames(3);
    EXPECT_EQ(kit.scenes.currentName(), "MainMenu");
    EXPECT_TRUE(kit.shown("Canvas/LevelSelection"));
    EXPECT_FALSE(kit.shown("Canvas/MainMenu"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::LevelSelectionMenu);
    // Unlock = 4 is at least 3, so the button is open when the player lands on this panel.
    EXPECT_TRUE(kit.button("Canvas/LevelSelection/Levels/3/Button")->interactable);
    kit.tap("Canvas/LevelSelection/Levels/3/Button");
    EXPECT_EQ(levelSelection::levelName, "CarLevel");

    kit.openMenu();  // used once: the next menu opens on the main menu
    kit.frame();
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
    EXPECT_FALSE(kit.shown("Canvas/LevelSelection"));
}

}  // namespace
}  // namespace cr
