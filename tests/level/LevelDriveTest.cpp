// The test level played whole: vehicle 2 driven by the recorded touch drive from the level's
// opening through a wall contact, steering, the boost and the camera button to the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/GameController.h"
#include "level/LevelDrive.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "state/GlobalVariable.h"
#include "vehicle/VehicleStandardInput.h"

namespace cr {
namespace {

using testing::LevelDrive;

// Gives the label's text, or a marker with the path when the object or its Text is missing, so a
// comparison fails with a readable message and not on a null pointer.
std::string label(testing::LevelTestKit& kit, const std::string& path) {
    GameObject* o = kit.find(path);
    return o != nullptr && o->getComponent<Text>() != nullptr ? o->getComponent<Text>()->text
                                                              : "<no " + path + ">";
}

// Holds a drive of vehicle 2 with its first frame already run. The pointers are borrowed from the
// loaded scene and hold only while that level stays loaded, so a test that changes scenes needs
// its own drive.
class LevelDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(drive.startError, "");
        drive.runThrough(0);  // the level's first frame starts its components
        car = kit().find("Car2");
        ASSERT_NE(car, nullptr) << "the chosen vehicle is switched on when the level starts";
        body = car->getComponent<RigidBody>();
        input = car->getComponent<VehicleStandardInput>();
        game = GameController::Static.get();
        ASSERT_NE(game, nullptr);
    }
    testing::LevelTestKit& kit() { return drive.kit; }
    Ace_IngameUiControl& ui() { return *Ace_IngameUiControl::Static.get(); }
    bool active(const std::string& path) {
        GameObject* o = kit().find(path);
        return o != nullptr && o->activeInHierarchy();
    }
    // The route runs towards negative z, so the sign is turned: driving on is positive, backing up
    // is negative.
    float speedAlongRoute() { return -body->velocity().z; }

    LevelDrive drive;
    GameObject* car = nullptr;
    RigidBody* body = nullptr;
    VehicleStandardInput* input = nullptr;
    GameController* game = nullptr;
};

TEST_F(LevelDriveTest, OnlyTheChosenVehicleAndItsControlsRunAndTheControlsAppearAt19Seconds) {
    EXPECT_EQ(game->playerobject.get(), car);
    for (const char* other : {"Car0", "Car1"}) {
        EXPECT_FALSE(active(other)) << other;
    }
    // Frame 1138, just short of the 1140 that 19 seconds make at 60 frames a second.
    drive.runThrough(LevelDrive::kControlsDue - 2);
    EXPECT_FALSE(active("TouchControls/Controls2")) << "not before 19 s";
    // A hidden button must refuse a press too, not just be out of sight.
    EXPECT_FALSE(kit().ui.pointerDown("AccelerateButton"));
    drive.runThrough(LevelDrive::kControlsDue + 1);
    EXPECT_TRUE(active("TouchControls/Controls2"));
    EXPECT_FALSE(active("TouchControls/Controls0"));
    EXPECT_FALSE(active("TouchControls/Controls1"));
    // Every recorded finger lands on one of this vehicle's buttons.
    for (const TimedEvent& e : drive.timeline) {
        const auto* touch = std::get_if<TouchEvent>(&e.event);
        ASSERT_NE(touch, nullptr);
        if (touch->phase == TouchPhase::Began) {
            // The recorded positions are tested against the screen as it stands at frame 1141,
            // without playing them. Only presses are looked at, because the place where a finger
            // goes down decides which button gets it.
            GameObject* receiver = kit().ui.receiverAt(touch->position);
            ASSERT_NE(receiver, nullptr) << "frame " << e.frame;
            EXPECT_EQ(receiver->parent()->path(), "TouchControls/Controls2") << "frame " << e.frame;
        }
    }
}

TEST_F(LevelDriveTest, ABoundsContactCostsOneChanceAndDropsTheVehicleFromTheFirstCheckpoint) {
    // Read before the drive goes on, as the place the vehicle must be put back to.
    const Vec3 firstCheckpoint = kit().find("RecoveryPoints/rp0")->transform().position();
    drive.runThrough(LevelDrive::kControlsDue + 20);
    ASSERT_TRUE(VehicleStandardInput::reverseSp);
    EXPECT_GT(car->transform().position().z, 0.05f) << "backing towards the wall";
    // Each pass runs exactly one frame, since frame() is the next one due, so the loop stops in
    // the very frame of the contact. The limit of 1300 ends it when no contact comes, and the
    // assertion after it then fails.
    while (ui().chancesCount == 5 && drive.frame() < LevelDrive::kReverseUntil) {
        drive.runThrough(drive.frame());
    }
    ASSERT_EQ(ui().chancesCount, 4);
    // In the contact frame the vehicle is already at the checkpoint but held there: a kinematic
    // body doesn't fall. A yaw of 180 degrees turns it towards negative z, the way the route goes.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_NEAR(distance(car->transform().position(), firstCheckpoint), 0, 0.01f);
    EXPECT_NEAR(car->transform().eulerAngles().y, 180, 0.1f) << "facing along the route";
    EXPECT_EQ(ui().ingamescore, 0);
    // Runs seven frames, about 0.117 s, so the 0.1 s hold is over. The score goes from 0 to 1
    // during the hold or at its end, not with the contact itself.
    drive.runThrough(drive.frame() + 6);  // 0.1 s
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(ui().ingamescore, 1);
    EXPECT_TRUE(input->doOnce);
    // By frame 1330 the vehicle has fallen more than 0.4 below the checkpoint, and the chances
    // must not have gone down a second time.
    drive.runThrough(LevelDrive::kReverseUntil + 30);
    EXPECT_LT(car->transform().position().y, firstCheckpoint.y - 0.4f) << "it dropped";
    EXPECT_EQ(ui().chancesCount, 4) << "one contact, one chance";
    EXPECT_EQ(label(kit(), "Canvas/HUD/Chances"), "4");
}

TEST_F(LevelDriveTest, SteeringBoostAndCameraButtonsWorkFromTheScreen) {
    drive.runThrough(LevelDrive::kLeftHeld);
    EXPECT_LT(input->steerInput, 0);
    drive.runThrough(LevelDrive::kRightHeld);
    EXPECT_GT(input->steerInput, 0);

    // Measures the plain gain in speed as a yardstick for the boost: 48 frames under the
    // accelerator, from 1391 to 1439, the last frame before the boost is pressed.
    drive.runThrough(LevelDrive::kBoostPressed - 49);
    const float before = speedAlongRoute();
    drive.runThrough(LevelDrive::kBoostPressed - 1);
    const float gainWithout = speedAlongRoute() - before;
    ASSERT_FALSE(game->isBooast);
    // The boost needs a meter of at least 10. Without this check a refused boost would look like a
    // boost that doesn't push.
    ASSERT_GE(game->increaseHealth, 10.0f);
    drive.runThrough(LevelDrive::kBoostPressed + 1);
    EXPECT_TRUE(game->isBooast);
    EXPECT_TRUE(car->child(0)->activeSelf()) << "the boost visual";
    EXPECT_TRUE(kit().find("Effects/BoostFlame")->getComponent<ParticleSystem>()->isEmitting());
    // Taken at frame 1441 with the boost on and compared at 1487. That is 46 frames against the
    // yardstick's 48, so the boosted stretch has to gain over twice as much in slightly less time.
    const float start = speedAlongRoute();
    drive.runThrough(LevelDrive::kBoostPressed + 47);
    EXPECT_GT(speedAlongRoute() - start, 2 * gainWithout) << "the boost pushes along the route";
    drive.runThrough(LevelDrive::kBoostPressed + 52);  // past 0.8 s, finger still down
    EXPECT_FALSE(game->isBooast);
    EXPECT_FALSE(car->child(0)->activeSelf());
    // The boost uses the meter up: it falls from 10 or more to between 0.15 and 0.65.
    EXPECT_NEAR(game->increaseHealth, 0.4f, 0.25f);

    // The second press comes 80 frames after the first, before the meter has filled again, so it
    // must change nothing.
    drive.runThrough(LevelDrive::kBoostPressedAgain + 2);
    EXPECT_FALSE(game->isBooast) << "refused below a full meter";
    EXPECT_LT(game->increaseHealth, 10.0f);

    // The button moves the camera from the vehicle's first point to its second and stores that
    // choice, so both the live target and the setting are checked.
    drive.runThrough(LevelDrive::kCameraPressed + 3);
    EXPECT_EQ(GlobalVariable::fellowCam.get(), kit().find("Car2/CamPoints")->child(1));
    EXPECT_EQ(readSetting(kit().store, keys::Camera), 1);
}

TEST_F(LevelDriveTest, TheEnginePitchRisesWithTheVehiclesSpeed) {
    auto* engineLoop = kit().find("Sound/Engine")->getComponent<AudioSource>();
    ASSERT_NE(engineLoop, nullptr);
    const float topSpeed = car->getComponent<VehicleController>()->topSpeed;
    // Frame 60 lies in the opening, long before the controls. The speed is zero, so the pitch can
    // be checked against an exact value.
    drive.runThrough(60);  // held at the start, standing still
    EXPECT_FLOAT_EQ(engineLoop->pitch, enginePitch(0, topSpeed));
    EXPECT_FLOAT_EQ(engineLoop->pitch, 0.5f) << "idling, not mute";
    float last = engineLoop->pitch;
    // Speeding up under the accelerate button and then the boost: each sample higher.
    for (long frame : {LevelDrive::kBoostPressed - 49, LevelDrive::kBoostPressed - 1,
                       LevelDrive::kBoostPressed + 47}) {
        // The samples are frames 1391, 1439 and 1487. They must stay in rising order, as the drive
        // only runs forward.
        drive.runThrough(frame);
        EXPECT_GT(engineLoop->pitch, last) << "frame " << frame;
        // The speed changes from frame to frame here, so the pitch is matched within 0.02 and not
        // exactly as at standstill.
        EXPECT_NEAR(engineLoop->pitch, enginePitch(speedAlongRoute(), topSpeed), 0.02f)
            << "frame " << frame;
        last = engineLoop->pitch;
    }
    EXPECT_LE(last, 1.0f);
}

TEST_F(LevelDriveTest, TheLevelCameraTrailsTheChosenVehiclesCameraPoint) {
    GameObject* camera = kit().find("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->tag(), "MainCamera");
    // Distance on the ground plane between the camera and one of the vehicle's camera points.
    // Height is left out, so a camera above or below its point doesn't change the result.
    auto trailGap = [&](int point) {
        const Vec3 aim = kit().find("Car2/CamPoints")->child(point)->transform().position();
        const Vec3 at = camera->transform().position();
        return std::hypot(at.x - aim.x, at.z - aim.z);
    };
    drive.runThrough(LevelDrive::kControlsDue);
    EXPECT_EQ(GlobalVariable::fellowCam.get(), kit().find("Car2/CamPoints")->child(0));
    EXPECT_NEAR(trailGap(0), 4, 1e-3f);
    drive.runThrough(LevelDrive::kCameraPressed + 3);
    EXPECT_NEAR(trailGap(1), 4, 1e-3f) << "the camera button's point, from the next frame";
}

TEST_F(LevelDriveTest, TheClocksCountTheLevelsGameTime) {
    // Frames count from 0, so this runs 1290 of them, or 21.5 s. Stopping half a second into a
    // second keeps a frame more or less from changing the label, which drops the fraction.
    drive.runThrough(1289);  // 21.5 s
    EXPECT_EQ(label(kit(), "Canvas/HUD/Clock"), "00:21");
    EXPECT_EQ(label(kit(), "Canvas/HUD/Timer"), "00:00:21");
    // 3690 frames are 61.5 s, which also shows the carry from seconds to minutes. Both clocks go
    // on after the finish.
    drive.runThrough(1289 + 40 * 60);  // 61.5 s, long past the finish
    EXPECT_EQ(label(kit(), "Canvas/HUD/Clock"), "01:01");
    EXPECT_EQ(label(kit(), "Canvas/HUD/Timer"), "00:01:01");
}

TEST_F(LevelDriveTest, TheRouteCoinsAndFinishPayAndStoreAsTheLevelEnds) {
    // Known values, written once the level has started: the payment is what the wallet gains over
    // 500, and an unlock of 0 shows that the finish raised it.
    writeSetting(kit().store, keys::TotalCoins, 500);
    writeSetting(kit().store, keys::Unlock, 0);
    drive.runThrough(LevelDrive::kFinishShown);
    EXPECT_EQ(GlobalVariable::cpNo, 4);
    EXPECT_TRUE(GlobalVariable::levelComp);
    EXPECT_GT(GlobalVariable::totCoin, 0) << "coins on the route";
    // The five route coins, each touched by the body alone: the start-point trigger's layer
    // does not meet the coins' (it counted them a second time).
    EXPECT_EQ(GlobalVariable::totCoin, 5);
    EXPECT_EQ(label(kit(), "Canvas/HUD/Coins"), std::to_string(GlobalVariable::totCoin));
    ASSERT_TRUE(ui().doOnce);
    EXPECT_TRUE(active("Canvas/FinishPanel/Buttons"));
    EXPECT_FALSE(active("Canvas/HUD"));
    // The finish freezes the body on all axes, so the vehicle stays where it crossed.
    EXPECT_EQ(body->constraints(), Freeze::All);
    EXPECT_LT(car->transform().position().z, -140.0f);

    SettingsStore& store = kit().store;
    const float best = readSetting(store, keys::bestTime("TestLevel"));
    // The stored time runs from the level's start and includes the 19 s opening, so no finish can
    // be faster than that.
    EXPECT_GT(best, 19.0f);
    EXPECT_FLOAT_EQ(ui().BestRaceTime, best);
    EXPECT_EQ(readSetting(store, keys::levelFinished("TestLevel")), 1);
    EXPECT_EQ(readSetting(store, keys::Unlock), testing::shippedIndexOf("TestLevel") + 1)
        << "the scene after the test level's own";
    // First finish: +10 and +100 for the best time, then +20 and the whole seconds.
    const int wholeSeconds = static_cast<int>(std::floor(best + 1.0f / 60));
    // The bounds allow the seconds bonus to be read up to one frame after the best time. For
    // 29.0167 s, both that time and the time one frame later round down to 29, so the two bounds
    // meet at 159.
    const int paid = readSetting(store, keys::TotalCoins) - 500;
    EXPECT_GE(paid, 130 + static_cast<int>(std::floor(best)));
    EXPECT_LE(paid, 130 + wholeSeconds);
    // The recorded drive crosses the line 1741 steps in: 29 whole seconds.
    EXPECT_NEAR(best, 1741.0f / 60, 1e-4f);
    // The exact sum for the recorded drive, 159. A change to the drive file that moves the finish
    // into another second changes this number.
    EXPECT_EQ(paid, 10 + 100 + 20 + 29);
    EXPECT_EQ(label(kit(), "Canvas/FinishPanel/Price"), "5");
    EXPECT_EQ(label(kit(), "Canvas/FinishPanel/Price"), std::to_string(GlobalVariable::totCoin));
}

// Each button leaves the level, so each case plays a whole drive of its own to the finish panel.
TEST(LevelDriveEnd, TheFinishPanelButtonsLoadTheirScenes) {
    struct Case {
        const char* button;
        const char* scene;
    };
    // The test level is none of the game's levels: after it the player picks one in the menu.
    for (const Case& c : {Case{"NextLevelButton", "MainMenu"}, Case{"FinishHomeButton", "MainMenu"},
                          Case{"FinishPlayAgainButton", "TestLevel"}}) {
        LevelDrive drive;
        ASSERT_EQ(drive.startError, "");
        drive.runThrough(LevelDrive::kFinishShown);
        ASSERT_TRUE(drive.kit.ui.press(c.button)) << c.button;
        // Gives the requested scene load two frames to take effect before the current scene is
        // read.
        drive.kit.frames(2);
        EXPECT_EQ(drive.kit.scenes.currentName(), c.scene) << c.button;
        EXPECT_EQ(drive.kit.engine.time().timeScale(), 1.0f) << c.button;
        if (std::string(c.scene) == "TestLevel") {
            // The route counter is global and stood at 4 when the finish was reached, so playing
            // again only works if the new level sets it back.
            EXPECT_EQ(GlobalVariable::cpNo, 0) << "a level starts its route again";
            GameObject* controls = drive.kit.find("TouchControls/Controls2");
            ASSERT_NE(controls, nullptr);
            EXPECT_FALSE(controls->activeInHierarchy()) << "controls off for the opening";
            EXPECT_TRUE(drive.kit.find("Car2")->activeInHierarchy());
        }
    }
}

}  // namespace
}  // namespace cr
