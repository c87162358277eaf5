#include <gtest/gtest.h>

#include "level/LevelTestKit.h"

namespace cr {
namespace {

TEST(LevelKit, TheShippedScenesStartAndRun) {
    for (const char* scene : {"Splash", "MainMenu", "TestLevel", "PhysicsTest"}) {
        testing::LevelTestKit kit;
        ASSERT_EQ(kit.start(scene), "") << scene;
        kit.frames(30);
        EXPECT_EQ(kit.scenes.currentName(), scene);
    }
}

}  // namespace
}  // namespace cr
