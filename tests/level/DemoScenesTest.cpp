// The demo scenes as a player sees them run: the space backdrop scrolls with its decorative
// components at work, the body-swap scene swaps bodies and cycles its views, and the world demo
// stands on what its road, terrain and props components built.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "cameras/VehicleCameraController.h"
#include "gameplay/DestinationScription.h"
#include "gameplay/FinishLineScript.h"
#include "level/LevelTestKit.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticBatch.h"
#include "support/GameBinary.h"

namespace cr {
namespace {

// Three of the tests play a demo scene in a LevelTestKit for some simulated seconds and then check
// what its components did: positions, active flags, built children and a log without errors. Time
// runs on within a test, so later checks build on the moment the earlier ones reached. The last
// test starts the built game as separate processes instead, because it compares a windowed run
// with a headless one and follows a number stored between them.
bool anyErrorLogged(const Log& log) {
    for (const std::string& line : log.recent()) {
        // Searching backwards from position 0 can match only at the start of the line, so "error:"
        // further inside a message doesn't count.
        if (line.rfind("error:", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Switched off or on: a plain name finds only active objects.
GameObject* root(Scene& scene, const std::string& name) {
    // Only top-level objects are compared and the first match wins; a name found nowhere among
    // them gives null.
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
        // A hidden star is still an active child; it is told by a colour with all four parts at
        // zero.
        hidden += star->getComponent<SpriteRenderer>()->color == Color{0, 0, 0, 0} ? 1 : 0;
    }
    EXPECT_GT(hidden, 0);
    // Together the two bounds ask for some hidden stars but fewer than half. The division drops
    // the remainder: with 41 stars the limit is 20, so at most 19 may be hidden.
    EXPECT_LT(hidden, stars / 2);
    const StaticBatch* station = kit.find("Station")->getComponent<StaticBatch>();
    ASSERT_NE(station, nullptr);
    EXPECT_GT(station->memberCount(), 5);
    EXPECT_TRUE(kit.find("Burst")->activeSelf()) << "still emitting";

    // This brings the scene to seven seconds. The camera is measured from its place at three
    // seconds and must cover more than 25 units in these four, an average above 6.25 a second.
    kit.runSeconds(4);
    EXPECT_GT(camera->transform().position().x - at3, 25.0f);
    // By now the burst is switched off and a search by plain name would miss it, so it is looked
    // up among the roots.
    EXPECT_FALSE(root(kit.scene(), "Burst")->activeSelf()) << "died out and switched itself off";
    EXPECT_TRUE(kit.find("Comet")->activeSelf()) << "a looping effect stays";
    int switchedOff = 0;
    for (GameObject* rock : kit.find("Asteroids")->children()) {
        // The rocks stay in the scene as children; what is counted is renderers that have been
        // disabled.
        switchedOff += rock->getComponent<MeshRenderer>()->enabled() ? 0 : 1;
    }
    EXPECT_GT(switchedOff, 0) << "rocks left behind stop drawing";
    EXPECT_FALSE(root(kit.scene(), "Nobbel")->activeSelf()) << "the rider passed the gate";
    EXPECT_FALSE(anyErrorLogged(kit.log));
}

TEST(DemoScenes, TheBodySwapSceneSwapsBodiesAndCyclesItsViews) {
    testing::LevelTestKit kit;
    ASSERT_EQ(kit.start("BodySwap"), "");
    kit.runSeconds(1);
    // Both bodies are looked up among the roots because one of them is switched off at any check
    // here, and the pointers are kept across the swap.
    GameObject* rover = root(kit.scene(), "Rover");
    GameObject* walker = root(kit.scene(), "Walker");
    ASSERT_NE(rover, nullptr);
    ASSERT_NE(walker, nullptr);
    auto* swap = kit.find("Main Camera")->getComponent<VehicleCameraController>();
    ASSERT_NE(swap, nullptr);
    EXPECT_TRUE(rover->activeSelf());
    EXPECT_FALSE(walker->activeSelf());

    // Noted before the swap, since the walker has to appear where the rover stood.
    const Vec3 roverAt = rover->transform().position();
    kit.send(KeyEvent{Key::C, true});
    kit.frame();
    // The key is down for a single frame and released before the wait, so the 1.4 s show the
    // result of one press.
    kit.send(KeyEvent{Key::C, false});
    kit.runSeconds(1.4);
    EXPECT_FALSE(rover->activeSelf());
    EXPECT_TRUE(walker->activeSelf());
    EXPECT_TRUE(kit.scene().find("Canvas/WalkerControls")->activeSelf());
    EXPECT_FALSE(kit.scene().find("Canvas/RoverControls")->activeSelf());
    // Only the ground position is compared; the two bodies' heights are left open.
    EXPECT_NEAR(walker->transform().position().x, roverAt.x, 0.05f);
    EXPECT_NEAR(walker->transform().position().z, roverAt.z, 0.05f);

    using Mode = VehicleCameraController::Mode;
    // Each press gets one frame and must move exactly one step on. The third lands on
    // SmoothFollow, and the mode before the first press is not checked.
    for (Mode next : {Mode::MouseOrbit, Mode::Fixed, Mode::SmoothFollow}) {
        ASSERT_TRUE(kit.ui.press("CameraButton"));
        kit.frame();
        EXPECT_EQ(swap->mode, next);
    }
    EXPECT_FALSE(anyErrorLogged(kit.log));
}

// Everything below the camera and the light is made by the road, terrain and props components.
TEST(DemoScenes, TheWorldDemoBuildsItsRouteAndTheCarSettlesOnItsRoad) {
    testing::LevelTestKit kit;
    ASSERT_EQ(kit.start("WorldDemo"), "");
    GameObject* route = kit.scene().find("Road/Route");
    ASSERT_NE(route, nullptr);
    // Fatal, because the loop below dereferences five children without a check of its own.
    ASSERT_EQ(route->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(route->child(i)->name(), "cp" + std::to_string(i));
        // Of cp0 to cp4 only cp0 may start switched on.
        EXPECT_EQ(route->child(i)->activeSelf(), i == 0);
        EXPECT_NE(route->child(i)->getComponent<DestinationScription>(), nullptr);
    }
    EXPECT_EQ(kit.scene().findWithTag("StartPoint"), kit.scene().find("Road/StartPoint"));
    EXPECT_NE(kit.scene().find("Road/FinishLine")->getComponent<FinishLineScript>(), nullptr);
    EXPECT_EQ(kit.scene().find("Road/Coins")->childCount(), 13);
    EXPECT_GT(kit.scene().find("Props")->childCount(), 300);

    kit.runSeconds(2);
    GameObject* car = kit.find("Car");
    ASSERT_NE(car, nullptr);
    for (const char* wheel : {"FL", "FR", "RL", "RR"}) {
        EXPECT_TRUE(car->findChild(std::string("Wheels/") + wheel)
                        ->getComponent<WheelCollider>()
                        ->isGrounded())
            << wheel;
    }
    const Vec3 at = car->transform().position();
    // The ray starts 0.2 above the car's origin and reaches 5 down. The car's own body goes in as
    // the filter so that the hit is what lies under the car, not the car itself.
    const auto below = kit.physics.raycast(at + Vec3{0, 0.2f, 0}, {0, -1, 0}, 5,
                                           RaycastFilter{car->getComponent<RigidBody>()});
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(below->gameObject().name(), "Surface");
    EXPECT_NEAR(at.z, 8, 0.3f) << "at rest on the start";
    EXPECT_FALSE(anyErrorLogged(kit.log));
}

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A PNG opens with an 8-byte signature, then the 4-byte length and 4-byte type of its first
    // chunk, which puts the width at byte 16 and the height at byte 20. The buffer starts zeroed,
    // so a file that can't be read gives 0 by 0.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&](int at) {
        // The bytes are stored highest first: 0, 0, 5, 0 is 5 * 256 = 1280. The top byte is made
        // unsigned before its shift, as a value of 128 or more would otherwise run into the sign
        // bit of an int.
        return static_cast<std::uint32_t>(header[at]) << 24 | header[at + 1] << 16 |
               header[at + 2] << 8 | header[at + 3];
    };
    return {word(16), word(20)};
}

TEST(DemoScenes, TheBackdropsStillKeySavesANumberedEnlargedCaptureAndCountsOnAtQuit) {
#ifndef CR_GAME_BINARY
    GTEST_SKIP() << "the game binary is not part of this build";
#endif
    namespace fs = std::filesystem;
    const fs::path scratch = testing::freshFolder("stills");
    const fs::path data = scratch / "data";
    const fs::path press = scratch / "press_l.json";
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the game reads it. The key goes down at frame 5 and up at 8, well within the 12
    // frames played.
    std::ofstream(press) << R"({"version": 1, "events": [{"frame": 5, "key": 108, "down": true},
                                                          {"frame": 8, "key": 108, "down": false}]})";
    // Both runs use the same data folder, so the headless one carries on from the number the
    // windowed one stored.
    const auto run = [&](bool headless) {
        std::vector<std::string> args{"--scene",    "SpaceBackdrop", "--frames", "12",
                                      "--size",     "640x360",       "--input",  press.string(),
                                      "--data-dir", data.string()};
        if (headless) {
            args.insert(args.begin(), "--headless");
        }
        return testing::runGameBinary(testing::builtGameBinary(), args, scratch, CR_CONTENT_DIR);
    };
    // Returns the tool's whole output, which is why the expected values end in a line break.
    const auto storedIndex = [&] {
        return testing::runGameBinary(
                   testing::builtGameBinary(),
                   {"settings", "--data-dir", data.string(), "get", "ScreenshotIndex"}, scratch,
                   CR_CONTENT_DIR)
            .out;
    };

    testing::GameRun window = run(false);
    EXPECT_EQ(window.code, 0) << window.err;
    ASSERT_TRUE(fs::exists(scratch / "SpaceBackdrop_1.png")) << window.err;
    EXPECT_EQ(pngSize(scratch / "SpaceBackdrop_1.png"),
              (std::pair<std::uint32_t, std::uint32_t>{1280, 720}))
        << "twice the window";
    // The store holds the number for the next capture: file 1 has been written, so it reads 2.
    EXPECT_EQ(storedIndex(), "2\n");

    // Headless nothing is drawn: the capture is refused, but the number still moves on.
    testing::GameRun headless = run(true);
    EXPECT_EQ(headless.code, 0) << headless.err;
    EXPECT_FALSE(fs::exists(scratch / "SpaceBackdrop_2.png"));
    EXPECT_NE(testing::readWholeFile(data / "checkpoint-rush.log")
                  .find("screen capture not written: no drawing in a headless run"),
              std::string::npos);
    EXPECT_EQ(storedIndex(), "3\n");
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

}  // namespace
}  // namespace cr
