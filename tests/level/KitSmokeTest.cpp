/*
 * Starts each scene of the shipped build list in a fresh kit and runs it for 30 frames, then tries
 * the upgrade screen's two ways out. A frame runs before the new scene's name is checked, while
 * the quit request is read straight after the press.
 */
#include <gtest/gtest.h>

#include "level/LevelTestKit.h"

namespace cr {
namespace {

TEST(LevelKit, EveryShippedSceneStartsAndRuns) {
    const BuildList scenes = testing::shippedBuildList();
    // With an empty list the loop would pass without starting anything.
    ASSERT_GT(scenes.size(), 0);
    for (const BuildEntry& entry : scenes.entries()) {
        const std::string& scene = entry.name;
        testing::LevelTestKit kit;
        ASSERT_EQ(kit.start(scene), "") << scene;
        kit.frames(30);
        EXPECT_EQ(kit.scenes.currentName(), scene);
    }
}

TEST(LevelKit, TheUpgradeScreenLeadsHomeAndOut) {
    testing::LevelTestKit kit;
    ASSERT_EQ(kit.start("UpGradeLevel"), "");
    kit.frame();
    ASSERT_TRUE(kit.ui.press("HomeButton"));
    kit.frame();
    EXPECT_EQ(kit.scenes.currentName(), "MainMenu");

    ASSERT_EQ(kit.start("UpGradeLevel"), "");
    kit.frame();
    ASSERT_TRUE(kit.ui.press("ExitButton"));
    EXPECT_TRUE(kit.engine.quitRequested());
}

}  // namespace
}  // namespace cr
