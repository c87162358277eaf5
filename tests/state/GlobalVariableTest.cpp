/*
 * Pins down which class-wide game flags have which first values, which of them reset() clears, and
 * what a scene change does to them. The flags are static and outlive scenes, whereas the two
 * object references read as none once their scene is gone. The values carry over within a process,
 * so the tests depend on starting with untouched flags.
 */
#include "state/GlobalVariable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "state/StateFixture.h"

namespace cr {
namespace {

// Each test runs in its own process, so the class-wide flags start at their first values.

TEST(GlobalVariable, BeforeAnyLevelTheFlagsHoldTheirFirstValues) {
    EXPECT_FALSE(GlobalVariable::levelComp);
    EXPECT_FALSE(GlobalVariable::levelFailed);
    EXPECT_FALSE(GlobalVariable::isBrake);
    EXPECT_FALSE(GlobalVariable::isHandBrake);
    EXPECT_FALSE(GlobalVariable::inWater);
    EXPECT_FALSE(GlobalVariable::gamePause);
    // The one flag here that starts out true.
    EXPECT_TRUE(GlobalVariable::isTarbine);
    EXPECT_EQ(GlobalVariable::currentLevel, 1);
    EXPECT_EQ(GlobalVariable::cpNo, 0);
    EXPECT_EQ(GlobalVariable::carSpeed, 0);
    EXPECT_EQ(GlobalVariable::totCoin, 0);
    EXPECT_FLOAT_EQ(GlobalVariable::levelTime, 111.0f);
    EXPECT_FLOAT_EQ(GlobalVariable::gameCash, 0.0f);
    EXPECT_FLOAT_EQ(GlobalVariable::camHeight, 0.0f);
    EXPECT_FALSE(GlobalVariable::fellowCam);
    EXPECT_FALSE(GlobalVariable::arrowPointer);
}

// Everything is first given a value other than its starting one, so a flag that reset() misses, or
// one that it clears without being meant to, shows up below.
TEST(GlobalVariable, ResetClearsThePerLevelFlagsOnly) {
    testing::StateFixture game;
    GameObject& target = game.scene().createObject("cp3");
    GlobalVariable::levelComp = GlobalVariable::levelFailed = GlobalVariable::gamePause = true;
    GlobalVariable::isBrake = GlobalVariable::isHandBrake = GlobalVariable::inWater = true;
    GlobalVariable::cpNo = 4;
    GlobalVariable::totCoin = 7;
    GlobalVariable::gameCash = 300;
    GlobalVariable::camHeight = 20;
    // False is the changed value for this flag, so finding it still false proves that reset() did
    // not restore it.
    GlobalVariable::isTarbine = false;
    GlobalVariable::arrowPointer = &target;
    GlobalVariable::fellowCam = &target;

    GlobalVariable::reset();

    EXPECT_FALSE(GlobalVariable::levelComp);
    EXPECT_FALSE(GlobalVariable::levelFailed);
    EXPECT_FALSE(GlobalVariable::gamePause);
    EXPECT_FALSE(GlobalVariable::isBrake);
    EXPECT_FALSE(GlobalVariable::isHandBrake);
    EXPECT_FALSE(GlobalVariable::inWater);
    EXPECT_EQ(GlobalVariable::cpNo, 0);
    EXPECT_EQ(GlobalVariable::totCoin, 7);
    EXPECT_FLOAT_EQ(GlobalVariable::gameCash, 300);
    EXPECT_FLOAT_EQ(GlobalVariable::camHeight, 20);
    EXPECT_FALSE(GlobalVariable::isTarbine);
    // The target's scene is still loaded, so the references must come through the reset unchanged.
    EXPECT_EQ(GlobalVariable::arrowPointer.get(), &target);
    EXPECT_EQ(GlobalVariable::fellowCam.get(), &target);
}

TEST(GlobalVariable, FlagsSurviveSceneLoadsWhileReferencesIntoOldScenesReadNone) {
    testing::StateFixture game;
    game.freshScene("Level1");
    // Added to the running total rather than assigned: 0 + 2 here and 3 more in the second level
    // give the 5 checked below, which holds only if the count started at 0.
    GlobalVariable::totCoin += 2;  // two coins in the first level
    GlobalVariable::cpNo = 3;
    GlobalVariable::arrowPointer = &game.scene().createObject("cp3");
    GlobalVariable::fellowCam = &game.scene().createObject("CamPoint");
    game.frame();
    // Shows that the references work while their scene lives, so reading none later is due to the
    // scene change.
    ASSERT_TRUE(GlobalVariable::arrowPointer);

    game.freshScene("Level2");
    GlobalVariable::totCoin += 3;  // three in the next, without a restart
    EXPECT_EQ(GlobalVariable::totCoin, 5);
    EXPECT_EQ(GlobalVariable::cpNo, 3);  // kept: nothing reset it
    EXPECT_FALSE(GlobalVariable::arrowPointer);
    EXPECT_FALSE(GlobalVariable::fellowCam);
}

}  // namespace
}  // namespace cr
