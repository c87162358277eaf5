// The loop a player goes round: the menu by touches, the first level driven to its finish,
// "Home", and the menu again showing what the level stored.
#include <gtest/gtest.h>

#include "frontend/MenuKit.h"
#include "gameplay/GameController.h"
#include "level/GameLevels.h"
#include "level/RouteDriver.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "vehicle/VehicleStandardInput.h"

namespace cr {
namespace {

using testing::MenuKit;

// Searches depth first and tests a node before its children, so with duplicate names the first in
// tree order wins. Returns null when nothing under the root matches.
GameObject* findNamed(GameObject& root, const std::string& name) {
    if (root.name() == name) {
        return &root;
    }
    for (GameObject* c : root.children()) {
        if (GameObject* found = findNamed(*c, name)) {
            return found;
        }
    }
    return nullptr;
}

// The first level is driven by the plain keyboard driver of the level tests.
TEST(MenuLoop, MenuToTheLevelsFinishAndHomeShowsTheNewBalanceAndTheOpenedLevel) {
    const char* first = testing::gameLevels().front().scene;
    MenuKit kit;
    VehicleStandardInput::isLeft = VehicleStandardInput::isRigh = false;
    VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
    kit.store.setInt("TotalCoins", 500);
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    EXPECT_FALSE(kit.button("Canvas/LevelSelection/Levels/3/Button")->interactable);
    kit.tap("Canvas/LevelSelection/Levels/2/Button");
    kit.tap("Canvas/ControlSelection/ButtonMode");
    for (int i = 0; i < 120 && kit.scenes.currentName() != first; ++i) {
        kit.frame();
    }
    ASSERT_EQ(kit.scenes.currentName(), first);

    kit.runSeconds(GameController::kControlsDelaySeconds + 0.1);
    testing::RouteDriver driver(kit);
    ASSERT_TRUE(driver.begin());
    ASSERT_TRUE(driver.driveFor(90)) << "stuck at " << driver.along() << " m";
    kit.runSeconds(1.5);
    ASSERT_TRUE(GlobalVariable::levelComp) << "the drive reached the finish";
    ASSERT_TRUE(kit.find("Canvas/FinishPanel")->activeInHierarchy());
    // First finish: 10, and 100 for the best time, then 20 and the whole seconds.
    const float best = kit.store.getFloat(std::string(first) + "_BestTime", 0);
    const int balance = kit.store.getInt("TotalCoins", 0);
    EXPECT_EQ(balance, 500 + 10 + 100 + 20 + static_cast<int>(best));
    EXPECT_EQ(kit.store.getInt("Unlock", 0), 3);
    EXPECT_EQ(kit.store.getInt(first, 0), 1);

    GameObject* home = nullptr;
    for (GameObject* root : kit.scene().roots()) {
        if ((home = findNamed(*root, "FinishHomeButton")) != nullptr) {
            break;
        }
    }
    ASSERT_NE(home, nullptr);
    kit.tap(home->path());
    kit.frames(2);
    ASSERT_EQ(kit.scenes.currentName(), "MainMenu");
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
    EXPECT_EQ(kit.find("Canvas/Coins/Label")->getComponent<Text>()->text, std::to_string(balance));
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    EXPECT_TRUE(kit.button("Canvas/LevelSelection/Levels/3/Button")->interactable);
    EXPECT_FALSE(kit.shown("Canvas/LevelSelection/Levels/3/Button/Padlock"));
}

}  // namespace
}  // namespace cr
