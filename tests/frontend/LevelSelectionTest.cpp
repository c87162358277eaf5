// The level buttons' padlocks from "Unlock", the padlock overlays and the next-scene loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/LoadingScript.h"
#include "frontend/LockLevels.h"
#include "frontend/MenuKit.h"
#include "frontend/levelSelection.h"
#include "gameplay/Ace_IngameUiControl.h"
#include "level/GameLevels.h"
#include "support/ComponentKit.h"

namespace cr {
namespace {

using testing::MenuKit;

// The parent object is named by build index, not by position: the first level's button is under
// "2", so n = 0 leads to "Levels/2/Button".
std::string levelButton(std::size_t n) {
    return "Canvas/LevelSelection/Levels/" + std::to_string(testing::levelBuildIndex(n)) +
           "/Button";
}

// One button per level, named by the level's build index, showing its number from 1; a fresh
// store opens the first alone, and "Unlock" opens every button whose index it reaches.
TEST(LevelPadlocks, TheStoredUnlockOpensTheButtonsUpToItAndTheFirstIsAlwaysOpen) {
    const auto& levels = testing::gameLevels();
    const int last = testing::levelBuildIndex(levels.size() - 1);
    // The values cover an absent key (-1), numbers below the first level's index, the indices
    // around the first levels, and values at and beyond the last index.
    for (const int unlock : {-1, 0, 2, 3, 4, last, last + 1, 99}) {
        SCOPED_TRACE("Unlock " + std::to_string(unlock));
        MenuKit kit;
        if (unlock >= 0) {
            kit.store.setInt("Unlock", unlock);
        }
        // "Unlock" has to be in the store before the menu opens, because buttons already on screen
        // do not follow a later change.
        kit.openMenuPastPopups();
        kit.tap("Canvas/MainMenu/Play");
        kit.tap("Canvas/PlayerSelection/Select");
        const auto* panel = kit.find("Canvas/LevelSelection")->getComponent<levelSelection>();
        ASSERT_EQ(panel->ButtonBlur.size(), levels.size());
        std::size_t lastOpen = 0;
        for (std::size_t n = 0; n < levels.size(); ++n) {
            const std::string button = levelButton(n);
            EXPECT_EQ(panel->ButtonBlur[n].get(), kit.button(button)) << button;
            EXPECT_EQ(kit.find(button + "/Label")->getComponent<Text>()->text,
                      std::to_string(n + 1));
            // With "Unlock" at 3, the buttons for indices 2 and 3 are open and the one for 4 is
            // locked. With 0 or no key the index rule opens none, and only the exception for the
            // first button applies.
            const bool open = n == 0 || testing::levelBuildIndex(n) <= unlock;
            EXPECT_EQ(kit.button(button)->interactable, open) << button;
            EXPECT_EQ(kit.shown(button + "/Padlock"), !open) << button;
            // Open buttons form an unbroken run from the front, so the one after lastOpen is the
            // first locked one.
            lastOpen = open ? n : lastOpen;
        }
        // Once "Unlock" reaches the last index there is no locked button left to try.
        if (lastOpen + 1 < levels.size()) {
            kit.tap(levelButton(lastOpen + 1));  // a locked button takes the touch, does nothing
            EXPECT_TRUE(kit.shown("Canvas/LevelSelection"));
            // levelName is static and the kit clears it at the start, so an empty value shows that
            // the locked button chose nothing.
            EXPECT_TRUE(levelSelection::levelName.empty());
        }
        // Tapped after the locked button, since choosing an open level leaves this panel.
        kit.tap(levelButton(lastOpen));
        EXPECT_EQ(levelSelection::levelName, levels[lastOpen].scene);
    }
}

// The stored value is the number of buttons, while the locks compare build indices, which begin at
// 2. The two scales differ by one at the end of the list, and the last two expectations pin that
// down.
TEST(LevelPadlocks, UnlockAllStoresTheButtonCountAndShowsItNextTime) {
    const std::size_t count = testing::gameLevels().size();
    MenuKit kit;
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    auto* levels = kit.find("Canvas/LevelSelection")->getComponent<levelSelection>();
    levels->UnlockAll();
    EXPECT_EQ(kit.store.getInt("Unlock", 0), static_cast<int>(count));
    EXPECT_FALSE(kit.button(levelButton(1))->interactable)
        << "the buttons on screen stay as they were";
    // Opening the menu again loads the scene anew, and the new buttons read the stored value.
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    // Button n has index n + 2, so button count - 2 has index count and is just reached, while
    // button count - 1 has index count + 1 and is not.
    EXPECT_TRUE(kit.button(levelButton(count - 2))->interactable);
    EXPECT_FALSE(kit.button(levelButton(count - 1))->interactable)
        << "Unlock = the button count still keeps the last level, one index further, shut";
}

// No frame runs here, so the count comes from ButtonBlur as it stands at the call. One button
// leaves the key absent, and ten store 10.
TEST(LevelPadlocks, UnlockAllCountsEveryButtonAndWritesNothingForOne) {
    testing::ComponentKit kit;
    auto& panel = kit.make("Levels").addComponent<levelSelection>();
    std::vector<Handle<Button>> buttons;
    for (int i = 0; i < 10; ++i) {
        GameObject& parent = kit.make(std::to_string(i + 2));
        buttons.push_back(&kit.make("Button", {}, {}, &parent).addComponent<Button>());
    }
    panel.ButtonBlur = {buttons[0]};
    panel.UnlockAll();
    EXPECT_FALSE(kit.store.hasKey("Unlock"));
    panel.ButtonBlur = buttons;
    panel.UnlockAll();
    EXPECT_EQ(kit.store.getInt("Unlock", 0), 10);
}

// "4b" begins with a digit but must not be read as 4, which the stored 99 would open. The whole
// name has to be a number.
TEST(LevelPadlocks, AButtonUnderAParentWithoutANumberStaysLocked) {
    testing::ComponentKit kit;
    kit.store.setInt("Unlock", 99);
    auto& panel = kit.make("Levels").addComponent<levelSelection>();
    GameObject& good = kit.make("4");
    GameObject& bad = kit.make("4b");
    auto& first = kit.make("Button", {}, {}, &kit.make("2")).addComponent<Button>();
    auto& open = kit.make("Button", {}, {}, &good).addComponent<Button>();
    auto& broken = kit.make("Button", {}, {}, &bad).addComponent<Button>();
    // The first entry is open whatever its number, so a plain button takes that place and leaves
    // the other two to the index rule.
    panel.ButtonBlur = {&first, &open, &broken};
    kit.frame();
    EXPECT_TRUE(open.interactable);
    EXPECT_FALSE(broken.interactable);
}

// A stored 0 counts the same as no key: the overlay stays. On the first level it goes without
// regard to the store.
TEST(PadlockOverlay, GoesOnTheFirstLevelAlwaysAndOnOthersOnceTheirLevelIsFinished) {
    struct Case {
        bool level1;
        int stored;  // -1: absent
        bool gone;
    };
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
        // The overlay may be destroyed in the frames below, after which the plain reference must
        // not be used. The handle then reads as null, and that is how the test sees it gone.
        Handle<GameObject> handle = &overlay;
        kit.frames(2);
        EXPECT_EQ(handle.get() == nullptr, c.gone) << c.level1 << " " << c.stored;
    }
}

// The loader is added to the running menu scene at index 1, so the scene it must reach is index 2,
// the first level.
TEST(NextSceneLoader, LoadsTheSceneAfterItsOwnInBuildOrder) {
    MenuKit kit;
    kit.openMenuPastPopups();  // build index 1
    kit.scene().createObject("Next").addComponent<LoadingScript>();
    kit.frames(2);
    EXPECT_EQ(kit.scenes.currentIndex(), 2);
    EXPECT_EQ(kit.scenes.currentName(), testing::gameLevels().front().scene);
}

// Stored "Unlock" values and the level buttons rely on this order: the levels at consecutive
// indices from 2, then the scenes they lead to, then the test and demo scenes, none a level.
TEST(ShippedBuildList, SplashMenuThenTheLevelsFromTwoThenTheOtherScenes) {
    const BuildList list = testing::shippedBuildList();
    const auto& levels = testing::gameLevels();
    const std::vector<std::string> after = {"UpGradeLevel",  "TruckGarage", "CarShowroom",
                                            "TestLevel",     "CarLevel",    "PhysicsTest",
                                            "SpaceBackdrop", "BodySwap",    "WorldDemo"};
    // Checked first and fatally, because the entries looked up below are dereferenced without a
    // null check. The 2 stands for the splash and the menu.
    ASSERT_EQ(list.size(), static_cast<int>(2 + levels.size() + after.size()));
    EXPECT_EQ(list.byIndex(0)->name, "Splash");
    EXPECT_EQ(list.byIndex(1)->name, "MainMenu");
    // The lookup finds "MainMenu" despite the different capital, a spelling the test kit itself
    // uses to open the menu.
    EXPECT_EQ(list.byName("Mainmenu"), list.byIndex(1));
    for (std::size_t n = 0; n < levels.size(); ++n) {
        const BuildEntry* entry = list.byIndex(testing::levelBuildIndex(n));
        EXPECT_EQ(entry->name, levels[n].scene);
        EXPECT_TRUE(entry->level) << entry->name;
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        const BuildEntry* entry = list.byIndex(static_cast<int>(2 + levels.size() + i));
        EXPECT_EQ(entry->name, after[i]);
        EXPECT_FALSE(entry->level) << entry->name;
    }
    EXPECT_FALSE(list.byIndex(0)->level);
    EXPECT_FALSE(list.byIndex(1)->level);
}

// Next Level leads on to the following level; after the last one the player picks again from
// the level selection, since the scene after it ("UpGradeLevel") is no level.
TEST(NextLevel, LeadsToTheNextLevelAndAfterTheLastOneToTheLevelSelection) {
    const auto& levels = testing::gameLevels();
    MenuKit kit;
    // The same two values that openMenuPastPopups stores. They are set by hand because this test
    // starts in a level and reaches the menu only through the Next Level button, where a popup
    // would be in the way.
    kit.store.setInt("UserConsent", 1);
    kit.store.setInt("AlreadyGivenDayCount", 4);
    ASSERT_EQ(kit.start(levels[0].scene), "");
    kit.frame();
    ASSERT_NE(Ace_IngameUiControl::Static.get(), nullptr);
    Ace_IngameUiControl::Static->OnbuttonClick("NextLevel");
    kit.frame();
    EXPECT_EQ(kit.scenes.currentName(), levels[1].scene);

    const int last = testing::levelBuildIndex(levels.size() - 1);
    ASSERT_EQ(kit.start(levels.back().scene), "");
    // The last button's index is last, which is below last + 1, so it is open when it is tapped
    // further down.
    kit.store.setInt("Unlock", last + 1);  // as the finish line leaves it after the last level
    kit.frame();
    Ace_IngameUiControl::Static->OnbuttonClick("NextLevel");
    kit.frames(3);
    EXPECT_EQ(kit.scenes.currentName(), "MainMenu");
    EXPECT_TRUE(kit.shown("Canvas/LevelSelection"));
    EXPECT_FALSE(kit.shown("Canvas/MainMenu"));
    // The screen value has to agree with the panel shown, not just the panel itself.
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::LevelSelectionMenu);
    const std::string lastButton = levelButton(levels.size() - 1);
    EXPECT_TRUE(kit.button(lastButton)->interactable);
    kit.tap(lastButton);
    EXPECT_EQ(levelSelection::levelName, levels.back().scene);

    kit.openMenu();  // used once: the next menu opens on the main menu
    kit.frame();
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
    EXPECT_FALSE(kit.shown("Canvas/LevelSelection"));
}

}  // namespace
}  // namespace cr
