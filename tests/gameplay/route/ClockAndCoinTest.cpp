/*
 * Checks the level clock, the coin pickup and the upgrade scene's buttons, each in a small scene
 * written as JSON. Loading a scene already runs one frame, so the time sums below count that frame
 * as well. The clock and coin tests advance game time in frames of a sixtieth of a second and
 * compare the text, rotation or surviving objects with worked-out values. The button tests call
 * the panel's operation by name and look at the click sound, the current scene and the quit
 * request.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gameplay/CountDownTimer.h"
#include "gameplay/route/RouteScene.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

namespace cr::route {
namespace {

// ---- the clock ----

class RouteClock : public RouteScene {
protected:
    // The timer's countDownTime refers to the object it sits on, so the Text beside it becomes the
    // clock face. msec is the starting time in seconds.
    void loadClock(double startSeconds) {
        load(R"({"name": "Clock", "components": [{"type": "Text"},
                 {"type": "CountDownTimer", "countDownTime": "#Clock", "msec": )" +
             std::to_string(startSeconds) + "}]}");
    }
    std::string face() { return object("Clock").getComponent<Text>()->text; }
    CountDownTimer& clock() { return *object("Clock").getComponent<CountDownTimer>(); }
};

TEST(RouteClockFormat, PadsOnlyBelowTen) {
    struct Case {
        float value;
        const char* text;
    };
    // 9.99 must give "09": the fraction is cut off, since rounding would give "10".
    for (Case c : {Case{0, "00"}, Case{7, "07"}, Case{9.99f, "09"}, Case{10, "10"}, Case{12, "12"},
                   Case{59, "59"}}) {
        EXPECT_EQ(CountDownTimer::setTimeFomate(c.value), c.text) << c.value;
    }
}

TEST_F(RouteClock, ReadsHoursOnATwelveHourFace) {
    struct Case {
        double seconds;  // shown after the first frame
        const char* face;
        // sec holds the whole time in seconds, not the part shown on the face, while hr and min
        // match their fields.
        int hr, min, sec;
    };
    const double frame = testing::LevelTestKit::kFrameSeconds;
    // 39725 s is 11 x 3600 + 2 x 60 + 5, hence 11:02:05. 43200 s stays at 12, 46800 s is thirteen
    // hours and wraps to 1, and times under an hour show 00, not 12.
    for (Case c :
         {Case{59.9, "00:00:59", 0, 0, 59}, Case{3600, "01:00:00", 1, 0, 3600},
          Case{3599.5, "00:59:59", 0, 59, 3599}, Case{43200, "12:00:00", 12, 0, 43200},
          Case{46800, "01:00:00", 1, 0, 46800}, Case{39600 + 125, "11:02:05", 11, 2, 39725}}) {
        SCOPED_TRACE(c.face);
        loadClock(c.seconds - frame);  // loading runs the first frame
        EXPECT_EQ(face(), c.face);
        EXPECT_EQ(clock().hr, c.hr);
        EXPECT_EQ(clock().min, c.min);
        EXPECT_EQ(clock().sec, c.sec);
    }
}

TEST_F(RouteClock, CountsFrameTimeFromTheSceneValue) {
    loadClock(0);
    kit.frames(3593);  // with the first frame, 59.9 s
    EXPECT_EQ(face(), "00:00:59");
    // Six more frames make 3600, exactly one minute. Because the face cuts fractions off, a sum
    // that fell even slightly short would still read 00:00:59.
    kit.frames(6);
    EXPECT_EQ(face(), "00:01:00");
}

TEST_F(RouteClock, KeepsTimeInLongLevels) {
    loadClock(3000);
    // Near 3000 a float moves in steps of about 0.00024 s, so adding a frame of 0.0167 s to one
    // rounds every time. Over 3600 frames such errors can add up, and the face must still be
    // right.
    kit.runSeconds(60);  // a minute of frames half an hour in
    EXPECT_EQ(face(), "00:51:00");
}

TEST_F(RouteClock, StandsStillWhileTheGameIsStopped) {
    loadClock(100);
    const std::string before = face();
    kit.engine.time().setTimeScale(0);
    kit.runSeconds(10);
    EXPECT_EQ(face(), before);
    kit.engine.time().setTimeScale(1);
    // The clock stood just past 100 s, so one running second gives 00:01:41. Counting the ten
    // stopped seconds would give 00:01:51.
    kit.runSeconds(1);
    EXPECT_EQ(face(), "00:01:41");
}

// ---- coins ----

class RouteCoin : public RouteScene {
protected:
    // The car has two 1 m colliders under one body, and both fit inside the coin's 2 m trigger.
    // The coin is turned 90 degrees about y so that its own forward axis differs from the world's.
    // The effect template hangs under Effects, which keeps it apart from copies made at the top
    // level.
    void loadCoin(int speed = 30) {
        load(R"({"name": "Coin", "position": [0, 1, 0], "rotation": [0, 90, 0],
                 "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                {"type": "AudioSource"},
                                {"type": "CoinScript", "speed": )" +
             std::to_string(speed) + R"(, "blastPart": "#Effects/Blast"}]},
            {"name": "Effects", "position": [0, -80, 0], "children": [{"name": "Blast"}]},
            {"name": "Car", "position": [0, -40, 0],
             "components": [{"type": "RigidBody", "useGravity": false}],
             "children": [
               {"name": "Front", "components": [{"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0, 0.5]}]},
               {"name": "Rear", "components": [{"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0, -0.5]}]}]})");
    }
    // The scene gives the coin's AudioSource no clip, so a sound of known length is set here
    // before the pickup. At 1000 samples a second, 1.5 s becomes 1500 samples.
    void giveCoinASoundOf(float seconds) {
        constexpr int kRate = 1000;
        object("Coin").getComponent<AudioSource>()->clip = AudioClip::fromSamples(
            "coin", kRate, 1, std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.1f));
    }
    // Copies of the pickup effect: every object named "Blast" at the top level.
    int effectCopies() {
        int copies = 0;
        for (GameObject* root : kit.scene().roots()) {
            // rfind with position 0 is a prefix test, so a copy whose name has something added
            // after "Blast" counts too.
            copies += root->name().rfind("Blast", 0) == 0 ? 1 : 0;
        }
        return copies;
    }
    void pickUp() { touch(object("Car"), object("Coin")); }
};

TEST_F(RouteCoin, EachColliderOfTheCarCountsAndLeavesAnEffect) {
    loadCoin();
    giveCoinASoundOf(1.5f);
    GlobalVariable::totCoin = 3;  // earlier levels' coins stay counted
    pickUp();
    // 3 coins from before plus one for each of the two colliders.
    EXPECT_EQ(GlobalVariable::totCoin, 5);
    EXPECT_EQ(effectCopies(), 2);
    EXPECT_TRUE(object("Coin").getComponent<AudioSource>()->isPlaying());
}

TEST_F(RouteCoin, TheEffectGoesAfterHalfASecondAndTheCoinWhenItsSoundEnds) {
    loadCoin();
    giveCoinASoundOf(1.5f);
    pickUp();  // the contact came within these frames
    ASSERT_EQ(effectCopies(), 2);
    // The contact came up to four frames, about 0.07 s, before this point. The checks therefore
    // fall at roughly 0.3 s and 0.6 s, either side of the effect's 0.5 s, and at 1.3 s and 1.7 s,
    // either side of the 1.5 s sound.
    kit.runSeconds(0.3);
    EXPECT_EQ(effectCopies(), 2);
    kit.runSeconds(0.3);
    EXPECT_EQ(effectCopies(), 0);
    kit.runSeconds(0.7);
    EXPECT_NE(kit.scene().find("Coin"), nullptr);  // still there, still counting
    kit.runSeconds(0.4);
    EXPECT_EQ(kit.scene().find("Coin"), nullptr);
    EXPECT_EQ(kit.scene().find("Effects/Blast"), &object("Effects/Blast"));  // the template stays
}

TEST_F(RouteCoin, SpinsAboutItsOwnForwardAxisInGameTime) {
    for (int speed : {30, 90}) {
        SCOPED_TRACE(speed);
        loadCoin(speed);
        const Quat before = object("Coin").transform().rotation();
        kit.runSeconds(1);
        // Multiplying on the right turns about the coin's own axis; on the left it would turn
        // about the world's z. At speed 30 one second gives 30 degrees.
        const Quat expected = before * Quat::angleAxis(static_cast<float>(speed), Vec3::forward());
        EXPECT_LT(angleBetween(object("Coin").transform().rotation(), expected), 0.5f);

        kit.engine.time().setTimeScale(0);
        const Quat paused = object("Coin").transform().rotation();
        kit.runSeconds(1);
        EXPECT_LT(angleBetween(object("Coin").transform().rotation(), paused), 1e-3f);
        kit.engine.time().setTimeScale(1);
    }
}

// The turn is built about z alone; it must stay the euler turn it was, to the last bit (and the
// sign of a zero), since recorded runs replay on it.
TEST_F(RouteCoin, EachFrameTurnsExactlyAsAnEulerTurnAboutZ) {
    for (int speed : {90, -45, 0, -720}) {
        SCOPED_TRACE(speed);
        loadCoin(speed);
        // Taken after loading, whose frame has already turned the coin, so both sides start from
        // the same bits.
        Quat expected = object("Coin").transform().localRotation();
        for (int i = 0; i < 30; ++i) {
            kit.frame();
            float degrees = static_cast<float>(speed) * kit.engine.time().frameSeconds();
            expected = (expected * Quat::euler(0, 0, degrees)).normalized();
            Quat turned = object("Coin").transform().localRotation();
            // Comparing bytes tells 0 from -0, which == on floats does not. The assertion stops at
            // the first differing frame because later frames build on it.
            ASSERT_EQ(std::memcmp(&turned, &expected, sizeof(Quat)), 0) << "frame " << i;
        }
    }
}

// ---- the upgrade scene's buttons ----

class RouteUpgradeLevels : public RouteScene {
protected:
    // Loaded under its own name and index instead of the Level4 default, so a test can tell
    // staying in this scene from leaving it.
    void loadUpgradeScene() {
        load(
            R"({"name": "Sound", "components": [{"type": "SoundController", "audioSources": ["#Sound/A", "#Sound/B"],
                                                 "ClickSound": "sounds/click.json"}],
                 "children": [{"name": "A", "components": [{"type": "AudioSource"}]},
                              {"name": "B", "components": [{"type": "AudioSource"}]}]},
            {"name": "Panel", "components": [{"type": "Upgradelevels"}]})",
            "UpGradeLevel", 9);
    }
    // Calls the operation by name through the Behaviour base, so the concrete component type isn't
    // needed here.
    void click(const std::string& button) {
        object("Panel").getComponent<Behaviour>()->callOperation("OnbuttonClick", button);
    }
    bool clicked() { return object("Sound/A").getComponent<AudioSource>()->isPlaying(); }
};

TEST_F(RouteUpgradeLevels, HomeGoesBackToTheMenu) {
    loadUpgradeScene();
    click("Home");
    // Read before the next frame, while the upgrade scene and its Sound object are still loaded.
    EXPECT_TRUE(clicked());
    kit.frame();
    EXPECT_EQ(kit.scene().name(), "MainMenu");
    EXPECT_FALSE(kit.engine.quitRequested());
}

TEST_F(RouteUpgradeLevels, ExitQuits) {
    loadUpgradeScene();
    click("Exit");
    EXPECT_TRUE(clicked());
    EXPECT_TRUE(kit.engine.quitRequested());
}

TEST_F(RouteUpgradeLevels, OtherNamesDoNothing) {
    loadUpgradeScene();
    for (const char* name : {"", "home", "EXIT", "Quit"}) {
        click(name);
    }
    // A scene load takes effect in a later frame, so one frame must run before the name shows that
    // no load was requested.
    kit.frame();
    EXPECT_FALSE(clicked());
    EXPECT_EQ(kit.scene().name(), "UpGradeLevel");
    EXPECT_FALSE(kit.engine.quitRequested());
}

}  // namespace
}  // namespace cr::route
