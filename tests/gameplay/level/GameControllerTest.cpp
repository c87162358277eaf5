/*
 * Checks the level controller against a whole opened level: the chosen vehicle and its controls,
 * the reset at a level start, the boost, the camera button and the end of the game. Settings and
 * static state are prepared first, then the scene is opened, and input goes in through named
 * buttons while time advances by frames or seconds. The results are read back from the controller,
 * the scene objects and the settings store. Because the store lasts for the whole test, opening a
 * level again within one test sees what was saved before.
 */
#include <gtest/gtest.h>

#include <optional>

#include "LevelScreen.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "vehicle/SpeedoMeter.h"

namespace cr::levelui {
namespace {

class GameControllerLevel : public LevelScreen {
protected:
    // Writes only the stored setting, so it has to be called before open() for the level to pick
    // that vehicle.
    void chooseVehicle(int index) { writeSetting(kit.store, keys::VehicleIndex, index); }

    bool boosting() { return game().isBooast; }
    bool flameOn() { return object("Flame").getComponent<ParticleSystem>()->emissionEnabled; }
    bool nitroLoopOn() { return source("Nitro").enabled(); }
    bool boostVisualOn(const std::string& car) { return shown(car + "/BoostVisual"); }
    // A fill from 0 to 1, which is a tenth of the controller's charge of 0 to 10.
    float meter() { return object("Canvas/Hud/Meter").getComponent<Image>()->fillAmount(); }
    RigidBody& body(const std::string& car) { return *object(car).getComponent<RigidBody>(); }

    // The flag, the flame, the looping sound and the car's own visual must switch together, so a
    // boost that ends only partly fails here.
    void expectBoost(bool on, const std::string& car) {
        EXPECT_EQ(boosting(), on);
        EXPECT_EQ(flameOn(), on);
        EXPECT_EQ(nitroLoopOn(), on);
        EXPECT_EQ(boostVisualOn(car), on);
    }
};

TEST_F(GameControllerLevel, TheChosenVehicleGetsTheSpeedometerAndItsControlsAfterTheOpening) {
    struct Case {
        std::optional<int> stored;
        int car;
    };
    // The case with nothing stored has to come first: the next cases write the index into the same
    // store, after which the default of car 0 could no longer be seen.
    const Case cases[] = {{std::nullopt, 0}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        if (c.stored) {
            chooseVehicle(*c.stored);
        }
        const std::string car = "Car" + std::to_string(c.car);
        const std::string controls = "Controls/Control" + std::to_string(c.car);
        open();
        EXPECT_EQ(game().carIndex, c.car);
        EXPECT_EQ(game().playerobject.get(), &object(car));
        auto& speedo = *object("Speedo").getComponent<SpeedoMeter>();
        EXPECT_EQ(speedo.carTransfom.get(), &object(car));
        EXPECT_EQ(speedo.carRigidBody.get(), &body(car));
        EXPECT_TRUE(object("Nobbel").getComponent<Animator>()->getBool("iswalk"));

        // The controls are due about 19 s after opening. The checks at 18.9 s and 19.1 s bracket
        // that moment without depending on the exact frame.
        kit.runSeconds(18.9);
        EXPECT_FALSE(shown(controls));
        kit.runSeconds(0.2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shown("Controls/Control" + std::to_string(i)), i == c.car) << i;
        }
    }
}

TEST_F(GameControllerLevel, ALevelStartClearsTheRouteFlagsButKeepsTheCoins) {
    GlobalVariable::cpNo = 3;
    GlobalVariable::levelComp = true;
    GlobalVariable::levelFailed = true;
    GlobalVariable::totCoin = 4;
    GlobalVariable::gameCash = 300;
    open();
    EXPECT_EQ(GlobalVariable::cpNo, 0);
    EXPECT_FALSE(GlobalVariable::levelComp);
    EXPECT_FALSE(GlobalVariable::levelFailed);
    EXPECT_EQ(GlobalVariable::totCoin, 4);
    EXPECT_EQ(GlobalVariable::gameCash, 300);
}

TEST_F(GameControllerLevel, ABoostNeedsAFullMeter) {
    open();
    // A charge of 9.99 fills the meter to 0.999, just short of the 1.0 that a boost needs.
    game().increaseHealth = 9.99f;
    ASSERT_TRUE(kit.ui.pointerDown("BoostButton"));
    expectBoost(false, "Car0");
    // A refused press must not schedule the delayed end either, or that call could cut short a
    // later boost.
    EXPECT_FALSE(game().isInvoking("removeBooaster"));
    EXPECT_TRUE(kit.ui.pointerUp("BoostButton"));
}

TEST_F(GameControllerLevel, AHeldBoostPushesAlongWorldMinusZForAtMostPointEightSeconds) {
    chooseVehicle(2);  // Car2 faces +X, so the push is not along its heading
    open();
    ASSERT_FLOAT_EQ(meter(), 1.0f);
    ASSERT_TRUE(kit.ui.pointerDown("BoostButton"));
    expectBoost(true, "Car2");

    int frames = 0;
    // The cap of 120 frames, 2 s at 60 a second, stops the loop if the boost never ends by itself.
    while (boosting() && frames < 120) {
        kit.frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 48, 1);  // 0.8 s
    expectBoost(false, "Car2");
    const float charge = game().increaseHealth;
    // Draining 12 a second for 0.8 s takes 9.6 of the 10, leaving 0.4.
    EXPECT_NEAR(charge, 0.4f, 0.25f);
    // 24000 N on 1500 kg for exactly the steps that drained the meter at 12 a second.
    const Vec3 v = body("Car2").velocity();
    // The boosted time is derived from the charge used rather than from the frame count, so that
    // it matches the steps that really pushed. A charge of 0.4 gives 0.8 s, and at 24000 / 1500 =
    // 16 m/s² a speed of 12.8 towards minus Z.
    const float boostedSeconds = (10.0f - charge) / 12.0f;
    EXPECT_NEAR(v.z, -16.0f * boostedSeconds, 0.05f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3);
    EXPECT_NEAR(v.y, 0.0f, 1e-3);
    EXPECT_TRUE(kit.ui.pointerUp("BoostButton"));

    // Refilling at 1 a second: refused until the meter is full again.
    kit.runSeconds(9.0);
    EXPECT_NEAR(meter(), (charge + 9.0f) * 0.1f, 0.01f);
    ASSERT_TRUE(kit.ui.pointerDown("BoostButton"));
    expectBoost(false, "Car2");
    kit.ui.pointerUp("BoostButton");
    // About 0.6 s of refilling is still needed from a charge near 9.4, well within the cap.
    for (int i = 0; i < 120 && game().increaseHealth * 0.1f < 1.0f; ++i) {
        kit.frame();
    }
    ASSERT_TRUE(kit.ui.pointerDown("BoostButton"));
    expectBoost(true, "Car2");
}

TEST_F(GameControllerLevel, ReleasingEndsTheBoostAtOnceAndTheLateEndFindsItOff) {
    open();
    ASSERT_TRUE(kit.ui.pointerDown("BoostButton"));
    kit.runSeconds(0.2);
    ASSERT_TRUE(kit.ui.pointerUp("BoostButton"));
    expectBoost(false, "Car0");
    EXPECT_NEAR(game().increaseHealth, 10.0f - 2.4f, 0.25f);
    // Releasing does not cancel the end scheduled by the press. It stays pending until 0.8 s after
    // the press, and the 0.7 s run below carries the total to 0.9 s, past that point.
    EXPECT_TRUE(game().isInvoking("removeBooaster"));

    const float charge = game().increaseHealth;
    kit.runSeconds(0.7);
    EXPECT_FALSE(game().isInvoking("removeBooaster"));
    expectBoost(false, "Car0");
    EXPECT_GT(game().increaseHealth, charge);  // refilling since the release
}

TEST_F(GameControllerLevel, TheCameraButtonCyclesFromZeroWhateverWasStored) {
    writeSetting(kit.store, keys::Camera, 2);
    chooseVehicle(1);
    open();
    const char* const expected[] = {"Top", "Inside", "Back", "Top"};
    // Had the stored 2 been used, the first press would have wrapped to 0. Starting from 0 the
    // presses give 1, 2, 0 and 1 again, and each new index is saved.
    const int indices[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(kit.ui.press("CameraButton"));
        EXPECT_EQ(game().camIndex, indices[i]);
        EXPECT_EQ(GlobalVariable::fellowCam.get(),
                  &object(std::string("CamPoints/Cam1/") + expected[i]));
        EXPECT_EQ(readSetting(kit.store, keys::Camera), indices[i]);
    }
}

TEST_F(GameControllerLevel, LosingTheLastChanceEndsTheGameOnce) {
    kit.ads.initialise();
    open();
    int lateAds = 0;
    Ace_IngameUiControl::showAdsOnFinish = [&lateAds] { ++lateAds; };
    // The car is set moving so that the zero velocity checked below proves that the game over
    // stopped it.
    body("Car0").setVelocity({0, 0, -12});

    // Zero chances still means playing on the last one; only a count below zero ends the game.
    ui().chancesCount = 0;
    kit.frames(3);
    EXPECT_FALSE(shown("Canvas/GameOver"));
    EXPECT_FALSE(game().checkedChances);

    ui().chancesCount = -1;
    kit.frames(2);  // at least one physics step
    EXPECT_TRUE(game().checkedChances);
    EXPECT_TRUE(shown("Canvas/GameOver"));
    EXPECT_FALSE(shown("Canvas/Hud"));
    EXPECT_TRUE(Ace_IngameUiControl::ismenuactive);
    EXPECT_FALSE(source("Engine").enabled());
    EXPECT_EQ(timeScale(), 1.0f);  // the game over does not pause
    EXPECT_EQ(kit.ads.shownCount(AdKind::Interstitial), 1);
    const Vec3 v = body("Car0").velocity();
    EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 0.0f, 1e-6);

    // The panel is hidden by hand and the count lowered again, so a second game over would show it
    // once more. The checkedChances latch prevents that, and the late ad hook has run just once.
    object("Canvas/GameOver").setActive(false);
    ui().chancesCount = -2;
    kit.runSeconds(1.5);
    EXPECT_FALSE(shown("Canvas/GameOver"));
    EXPECT_EQ(lateAds, 1);
}

}  // namespace
}  // namespace cr::levelui
