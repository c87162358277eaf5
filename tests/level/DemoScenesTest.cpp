// The two demo scenes as a player sees them run: the space backdrop scrolls with its decorative
// components at work, and the body-swap scene swaps bodies and cycles its views.
#include <gtest/gtest.h>

#include "cameras/VehicleCameraController.h"
#include "level/LevelTestKit.h"
#include "platform/input/KeyCode.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticBatch.h"

namespace cr {
namespace {

bool anyErrorLogged(const Log& log) {
    for (const std::string& line : log.recent()) {
        if (line.rfind("error:", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Switched off or on: a plain name finds only active objects.
GameObject* root(Scene& scene, const std::string& name) {
    for (GameObject* o : scene.roots()) {
        if (o->name() == name) {
            return o;
        }
    }
    return nullptr;
}

TEST(DemoScenes, TheSpaceBackdropScrollsPastItsMovingParts) {
    testing::LevelTestKit kit;
    ASSERT_EQ(kit.start("SpaceBackdrop"), "");
    GameObject* camera = kit.find("Main Camera");
    GameObject* rider = kit.find("Rider");
    GameObject* platform = kit.find("Platform");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(rider, nullptr);
    ASSERT_NE(platform, nullptr);
    const float startX = camera->transform().position().x;
    kit.runSeconds(3);
    const float at3 = camera->transform().position().x;
    EXPECT_GT(at3 - startX, 10.0f);
    EXPECT_EQ(rider->parent(), platform) << "carried by the platform";

    int hidden = 0;
    int stars = 0;
    for (GameObject* star : kit.find("Stars")->children()) {
        ++stars;
        hidden += star->getComponent<SpriteRenderer>()->color == Color{0, 0, 0, 0} ? 1 : 0;
    }
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, stars / 2);
    const StaticBatch* station = kit.find("Station")->getComponent<StaticBatch>();
    ASSERT_NE(station, nullptr);
    EXPECT_GT(station->memberCount(), 5);
    EXPECT_TRUE(kit.find("Burst")->activeSelf()) << "still emitting";

    kit.runSeconds(4);
    EXPECT_GT(camera->transform().position().x - at3, 25.0f);
    EXPECT_FALSE(root(kit.scene(), "Burst")->activeSelf()) << "died out and switched itself off";
    EXPECT_TRUE(kit.find("Comet")->activeSelf()) << "a looping effect stays";
    EXPECT_FALSE(anyErrorLogged(kit.log));
}

TEST(DemoScenes, TheBodySwapSceneSwapsBodiesAndCyclesItsViews) {
    testing::LevelTestKit kit;
    ASSERT_EQ(kit.start("BodySwap"), "");
    kit.runSeconds(1);
    GameObject* rover = root(kit.scene(), "Rover");
    GameObject* walker = root(kit.scene(), "Walker");
    ASSERT_NE(rover, nullptr);
    ASSERT_NE(walker, nullptr);
    auto* swap = kit.find("Main Camera")->getComponent<VehicleCameraController>();
    ASSERT_NE(swap, nullptr);
    EXPECT_TRUE(rover->activeSelf());
    EXPECT_FALSE(walker->activeSelf());

    const Vec3 roverAt = rover->transform().position();
    kit.send(KeyEvent{Key::C, true});
    kit.frame();
    kit.send(KeyEvent{Key::C, false});
    kit.runSeconds(1.4);
    EXPECT_FALSE(rover->activeSelf());
    EXPECT_TRUE(walker->activeSelf());
    EXPECT_TRUE(kit.scene().find("Canvas/WalkerControls")->activeSelf());
    EXPECT_FALSE(kit.scene().find("Canvas/RoverControls")->activeSelf());
    EXPECT_NEAR(walker->transform().position().x, roverAt.x, 0.05f);
    EXPECT_NEAR(walker->transform().position().z, roverAt.z, 0.05f);

    using Mode = VehicleCameraController::Mode;
    for (Mode next : {Mode::MouseOrbit, Mode::Fixed, Mode::SmoothFollow}) {
        ASSERT_TRUE(kit.ui.press("CameraButton"));
        kit.frame();
        EXPECT_EQ(swap->mode, next);
    }
    EXPECT_FALSE(anyErrorLogged(kit.log));
}

}  // namespace
}  // namespace cr
