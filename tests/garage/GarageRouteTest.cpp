// The shipped build list reaches the garage and the showroom: from the upgrade screen, and each
// of them back out again.
#include <gtest/gtest.h>

#include "level/LevelTestKit.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/UiService.h"

namespace cr::garagetest {
namespace {

TEST(GarageRoute, TheUpgradeScreenLeadsToTheGarageAndTheShowroomAndTheyLeadBack) {
    struct Case {
        const char* button;
        const char* scene;
        const char* backTo;  // where the back key leads
    };
    for (const Case c : {Case{"GarageButton", "TruckGarage", "Splash"},
                         Case{"ShowroomButton", "CarShowroom", "MainMenu"}}) {
        SCOPED_TRACE(c.scene);
        testing::LevelTestKit kit;
        ASSERT_EQ(kit.start("UpGradeLevel"), "");
        kit.frame();
        ASSERT_TRUE(kit.ui.press(c.button));
        kit.frame();
        ASSERT_EQ(kit.scenes.currentName(), c.scene);
        kit.frame();
        kit.send(KeyEvent{Key::Escape, true});
        kit.frame();
        kit.send(KeyEvent{Key::Escape, false});
        kit.frames(2);
        EXPECT_EQ(kit.scenes.currentName(), c.backTo);
    }
}

}  // namespace
}  // namespace cr::garagetest
