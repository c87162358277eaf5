/*
 * Pins the names under which settings are stored and the defaults read when nothing is. The first
 * test compares built names with literals and needs no store. The other two each build a
 * StateFixture, whose store opens in a fresh folder, so a read there falls back to the default
 * until the test itself writes the key.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "state/Settings.h"
#include "state/StateFixture.h"

namespace cr {
namespace {

TEST(SettingsKeys, CompositeKeysArePlainConcatenations) {
    struct Case {
        std::string built;
        std::string expected;
    };
    // Numbers go in as plain decimals without padding, so 12 gives Truck12Brake, and a level's
    // name is itself its finished key. playerCam is the exception: its argument does not show in
    // the name.
    for (const Case& c : {
             Case{keys::playerPurchased(3).name, "isPlayer3Purchased"},
             Case{keys::carPurchased(1).name, "iscar1Purchased"},
             Case{keys::material(2).name, "Material2"},
             Case{keys::truckOwned(4).name, "Truck4"},
             Case{keys::truckSpeed(4).name, "Truck4Speed"},
             Case{keys::truckAccel(0).name, "Truck0Accel"},
             Case{keys::truckBrake(12).name, "Truck12Brake"},
             Case{keys::levelFinished("Level3").name, "Level3"},
             Case{keys::bestTime("Level3").name, "Level3_BestTime"},
             Case{keys::dayAwarded(32).name, "32"},
             Case{keys::playerCam(2).name, "playerCam"},
         }) {
        EXPECT_EQ(c.built, c.expected);
    }
}

TEST(SettingsKeys, FirstRunReadsEveryDefault) {
    testing::StateFixture game;
    const SettingsStore& s = game.store();
    EXPECT_EQ(readSetting(s, keys::TotalCoins), 0);
    EXPECT_EQ(readSetting(s, keys::Cash), 0);
    EXPECT_EQ(readSetting(s, keys::Truck), 0);
    EXPECT_EQ(readSetting(s, keys::VehicleIndex), 0);
    EXPECT_EQ(readSetting(s, keys::Camera), 0);
    EXPECT_EQ(readSetting(s, keys::Unlock), 0);  // every level button numbered 1 or more locked
    EXPECT_EQ(readSetting(s, keys::selectionMode), 2);
    EXPECT_EQ(readSetting(s, keys::controller), "steer");  // wheel drawn
    EXPECT_EQ(readSetting(s, keys::Sound), "true");        // full volume
    EXPECT_EQ(readSetting(s, keys::AlreadyGivenDayCount), 0);
    EXPECT_EQ(readSetting(s, keys::MagnetPower), 0);
    EXPECT_EQ(readSetting(s, keys::Multiplier), 0);
    EXPECT_EQ(readSetting(s, keys::MagnetCost), 500);
    EXPECT_EQ(readSetting(s, keys::MultiplierCost), 1000);
    EXPECT_EQ(readSetting(s, keys::ScreenshotIndex), 0);
    EXPECT_EQ(readSetting(s, keys::number), 0);
    // The argument is the default here: playerCam(3) reads 3 from an empty store. Since the name
    // stays the same, calls with different arguments share one stored value.
    EXPECT_EQ(readSetting(s, keys::playerCam(3)), 3);
    EXPECT_EQ(readSetting(s, keys::truckOwned(1)), "no");
    // The speed is kept as text, so it is compared with a string.
    EXPECT_EQ(readSetting(s, keys::truckSpeed(1)), "50");
    EXPECT_EQ(readSetting(s, keys::playerPurchased(1)), 0);
    EXPECT_EQ(readSetting(s, keys::carPurchased(5)), 0);  // not owned
    EXPECT_EQ(readSetting(s, keys::material(0)), 0);
    EXPECT_EQ(readSetting(s, keys::levelFinished("Level1")), 0);
    EXPECT_EQ(readSetting(s, keys::bestTime("Level1")), 0.0f);
    EXPECT_EQ(readSetting(s, keys::dayAwarded(200)), "");
    EXPECT_FALSE(s.hasKey(keys::UserConsent.name));
}

TEST(SettingsKeys, FinishingOneLevelLeavesTheKeysOfOthersAlone) {
    testing::StateFixture game;
    SettingsStore& s = game.store();
    writeSetting(s, keys::levelFinished("Level2"), 1);
    // 42.7 has no exact binary form, hence the tolerant comparison below, while the untouched 0.0
    // is compared exactly.
    writeSetting(s, keys::bestTime("Level2"), 42.7f);
    EXPECT_EQ(readSetting(s, keys::levelFinished("Level2")), 1);
    EXPECT_FLOAT_EQ(readSetting(s, keys::bestTime("Level2")), 42.7f);
    EXPECT_EQ(readSetting(s, keys::levelFinished("Level1")), 0);
    EXPECT_EQ(readSetting(s, keys::bestTime("Level3")), 0.0f);
}

}  // namespace
}  // namespace cr
