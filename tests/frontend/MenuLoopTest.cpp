// The loop a player goes round: the menu by touches, the test level driven by the recorded
// touch drive to its finish, "Home", and the menu again showing what the level stored.
#include <gtest/gtest.h>

#include "frontend/MenuKit.h"
#include "level/LevelDrive.h"
#include "platform/input/TimelineFormat.h"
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

TEST(MenuLoop, MenuToTheLevelsFinishAndHomeShowsTheNewBalanceAndTheOpenedLevel) {
    MenuKit kit;
    // These flags are static and outlive a single test, so a control left held by an earlier one
    // would disturb the recorded drive.
    VehicleStandardInput::isLeft = VehicleStandardInput::isRigh = false;
    VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
    kit.store.setInt("TotalCoins", 500);
    kit.store.setInt("VehicleIndex", 2);  // the recorded drive's vehicle
    kit.openMenuPastPopups();
    kit.tap("Canvas/MainMenu/Play");
    kit.tap("Canvas/PlayerSelection/Select");
    EXPECT_FALSE(kit.button("Canvas/LevelSelection/Levels/3/Button")->interactable);
    kit.tap("Canvas/LevelSelection/Levels/2/Button");
    kit.tap("Canvas/ControlSelection/ButtonMode");
    // The level takes some frames to come up. The cap of 120 keeps a load that never completes
    // from hanging the test, and the assertion after the loop then reports it.
    for (int i = 0; i < 120 && kit.scenes.currentName() != "TestLevel"; ++i) {
        kit.frame();
    }
    ASSERT_EQ(kit.scenes.currentName(), "TestLevel");

    TimelineResult drive = loadTimeline(testing::driveToFinishFile());
    ASSERT_TRUE(drive.ok()) << drive.error;
    const long levelStart = static_cast<long>(kit.engine.time().frameCount());
    std::size_t next = 0;
    // All events stamped with frame f are sent before that frame runs, and several may share one.
    // The match is by equality, so the timeline must be in ascending frame order: an event whose
    // frame has already passed would hold back every later one.
    for (long f = 0; f <= testing::LevelDrive::kFinishShown; ++f) {
        for (; next < drive.timeline.size() && drive.timeline[next].frame == f; ++next) {
            kit.send(drive.timeline[next].event);
        }
        kit.frame();
    }
    // The loop counts from 0 up to and including kFinishShown, hence one frame more than its
    // value.
    ASSERT_EQ(static_cast<long>(kit.engine.time().frameCount()) - levelStart,
              testing::LevelDrive::kFinishShown + 1);
    ASSERT_TRUE(GlobalVariable::levelComp) << "the drive reached the finish";
    const int balance = kit.store.getInt("TotalCoins", 0);
    EXPECT_GT(balance, 500);
    // First finish 10, best time 100, finish 20 and the drive's 29 whole seconds.
    EXPECT_EQ(balance, 500 + 159);
    EXPECT_EQ(GlobalVariable::totCoin, 5) << "the five route coins, once each";
    EXPECT_EQ(kit.store.getInt("Unlock", 0), 3);

    GameObject* home = nullptr;
    // Only the button's name is known here, not its path, so every root is searched until one
    // holds it; the tap then uses the path of the object found.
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
