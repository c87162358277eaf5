/*
 * Exercises the in-level screen through its buttons, the back key and direct calls: the clock and
 * HUD, pausing, replaying, leaving for other scenes, the nitro tank and the end panels. Most tests
 * open a level, put the screen into a state, act on it and then compare labels, panels, time
 * scale, sounds and ad counts. Pausing works through the time scale, while the static ismenuactive
 * separately says whether a menu is up; several tests turn on that difference. Sound and ad counts
 * accumulate over repeated openings, so loops compare them with a value taken just before the
 * action.
 */
#include <gtest/gtest.h>

#include "LevelScreen.h"
#include "gameplay/FAILDPANNEL.h"
#include "platform/physics/Collider.h"

namespace cr::levelui {
namespace {

using LevelUiScreen = LevelScreen;

// Interstitial and rewarded ads are added together, so the pause test accepts either kind as its
// one ad.
int fullScreenAds(const AdPlatform& ads) {
    return ads.shownCount(AdKind::Interstitial) + ads.shownCount(AdKind::Rewarded);
}

TEST_F(LevelUiScreen, TheClockShowsMinutesAndSecondsOfGameTime) {
    struct Case {
        float seconds;
        const char* label;
    };
    // Seconds are cut off rather than rounded, so 119.4 stays at 01:59, but only after rounding to
    // milliseconds, which turns 59.9996 into 60.000 and so 01:00. For 3725 s, which is 1 h 2 min 5
    // s, the label keeps 02:05.
    const Case cases[] = {
        {9.0f, "00:09"},     {75.4f, "01:15"}, {3725.0f, "02:05"},  // the whole hour is dropped
        {59.9996f, "01:00"},  // taken to the nearest millisecond first
        {119.4f, "01:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Opening again starts the race time from zero, so each jump gives the case's own time and
        // not a running sum.
        open();
        jump(c.seconds);
        EXPECT_EQ(label("Canvas/Hud/Clock"), c.label);
        EXPECT_NEAR(ui().currentRaceTime, c.seconds, 1e-3);
    }
}

TEST_F(LevelUiScreen, TheClockStandsStillWhilePaused) {
    open();
    jump(30.0f);
    ASSERT_TRUE(kit.ui.press("PauseButton"));
    // The 50 s pass with the time scale at 0 and add nothing. The later 45 s join the first 30 to
    // make 75 s, shown as 01:15.
    jump(50.0f);
    EXPECT_EQ(label("Canvas/Hud/Clock"), "00:30");
    ASSERT_TRUE(kit.ui.press("ResumeButton"));
    jump(45.0f);
    EXPECT_EQ(label("Canvas/Hud/Clock"), "01:15");
}

TEST_F(LevelUiScreen, TheHudShowsChancesLevelNameAndPickedUpCoins) {
    GlobalVariable::totCoin = 7;
    open("Level2");
    ui().chancesCount = 3;
    kit.frame();
    EXPECT_EQ(label("Canvas/Hud/Chances"), "3");
    EXPECT_EQ(label("Canvas/Hud/Level"), "Level2");
    EXPECT_EQ(label("Canvas/Hud/Coins"), "7");
    ui().ingamescore = 4;
    // The score goes into the same label as the clock, so it is read at once, before another frame
    // can write the time over it.
    ui().ScoreDisplay();
    EXPECT_EQ(label("Canvas/Hud/Clock"), "4");
}

TEST_F(LevelUiScreen, PauseAndResumeByButtonOrBackKey) {
    struct Case {
        const char* name;
        bool pauseByButton;
        bool resumeByButton;
        bool adsReady;
    };
    // The case without an ad platform must stay first, because initialise() acts on the kit shared
    // by all the cases and is not undone between them.
    const Case cases[] = {
        {"button, button, no ad platform yet", true, true, false},
        {"button, button, ads", true, true, true},
        {"key, key, ads", false, false, true},
        {"key, button, ads", false, true, true},
        {"button, key, ads", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.adsReady) {
            kit.ads.initialise();
        }
        open();
        kit.frames(3);
        const int adsBefore = fullScreenAds(kit.ads);
        const int clicksBefore = sounding("click");

        if (c.pauseByButton) {
            ASSERT_TRUE(kit.ui.press("PauseButton"));
        } else {
            backKey();
        }
        EXPECT_EQ(timeScale(), 0.0f);
        EXPECT_FALSE(shown("Canvas/Hud"));
        EXPECT_TRUE(shown("Canvas/PauseMenu"));
        // Only the button counts as a menu: it clicks, mutes the engine and asks for an ad.
        EXPECT_EQ(Ace_IngameUiControl::ismenuactive, c.pauseByButton);
        EXPECT_EQ(sounding("click") - clicksBefore, c.pauseByButton ? 1 : 0);
        EXPECT_EQ(source("Engine").enabled(), !c.pauseByButton);
        EXPECT_EQ(fullScreenAds(kit.ads) - adsBefore, c.pauseByButton && c.adsReady ? 1 : 0);

        if (c.resumeByButton) {
            ASSERT_TRUE(kit.ui.press("ResumeButton"));
        } else {
            backKey();
        }
        // Either way of resuming leaves the same state, whichever way the pause came.
        EXPECT_FALSE(Ace_IngameUiControl::ismenuactive);
        EXPECT_TRUE(source("Engine").enabled());
        EXPECT_EQ(timeScale(), 1.0f);
        EXPECT_TRUE(shown("Canvas/Hud"));
        EXPECT_FALSE(shown("Canvas/PauseMenu"));
        // The pause may have put up a full-screen ad; it is closed here so that the next case
        // starts without one.
        closeAds();
    }
}

TEST_F(LevelUiScreen, TheBackKeyLeavesForTheMenuOnceTheGameIsOver) {
    open();
    // With this flag set, the back key loads the menu instead of pausing.
    ui().isGemeOver = true;
    backKey();
    EXPECT_EQ(kit.scenes.currentName(), "MainMenu");
}

TEST_F(LevelUiScreen, ReplayCostsAChanceDownToTheLastAndThenDoesNothing) {
    open("Level1");
    auto& probe = *object("Car2").getComponent<ResetProbe>();  // the car with the start point
    ui().chancesCount = 3;
    struct Step {
        int chancesAfter;
        bool retryShown;
    };
    // From 3 chances the presses leave 2, 1 and 0. Each one resets the car, and the button
    // disappears once the count reaches 0.
    const Step steps[] = {{2, true}, {1, true}, {0, false}};
    int resets = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.chancesAfter);
        const int clicks = sounding("click");
        ASSERT_TRUE(kit.ui.press("RetryButton"));
        EXPECT_EQ(ui().chancesCount, s.chancesAfter);
        EXPECT_EQ(probe.resets, ++resets);
        EXPECT_EQ(sounding("click"), clicks + 1);
        EXPECT_EQ(shown("Canvas/Hud/RetryButton"), s.retryShown);
    }

    // Hidden, the button cannot be pressed; the same request by name is refused silently.
    EXPECT_FALSE(kit.ui.press("RetryButton"));
    // The click count is taken again after the last press, so the refused request is measured on
    // its own.
    const int clicks = sounding("click");
    ui().OnbuttonClick("Replay");
    EXPECT_EQ(ui().chancesCount, 0);
    EXPECT_EQ(probe.resets, resets);
    EXPECT_EQ(sounding("click"), clicks);
}

TEST_F(LevelUiScreen, UnknownOrMiscasedButtonNamesDoNothing) {
    open();
    const int clicks = sounding("click");
    // Names are matched exactly, including case and trailing spaces. A match on "replay" would
    // show as a lost chance from the initial 5, and one on "home" as a change of scene.
    for (const char* name : {"", "pause", "PAUSE", "Pause ", "replay", "home"}) {
        ui().OnbuttonClick(name);
    }
    kit.frame();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(ui().chancesCount, 5);
    EXPECT_EQ(sounding("click"), clicks);
    EXPECT_EQ(kit.scenes.currentName(), "Level1");
}

TEST_F(LevelUiScreen, SceneButtonsLoadTheirScenes) {
    struct Case {
        const char* from;
        const char* panel;
        const char* button;
        const char* expected;
        int interstitials;
        bool resumesTime;
    };
    // The last column tells whether the button sets time running again. Going to the next level or
    // to the upgrade scene leaves the scale at 0, while replaying and going home put it back to 1.
    const Case cases[] = {
        {"Level1", "Canvas/Finish", "NextLevelButton", "Level2", 0, false},
        {"Level2", "Canvas/Finish", "PlayAgainButton", "Level2", 0, true},
        {"Level1", "Canvas/Finish", "HomeButton", "MainMenu", 1, true},
        {"Level1", "Canvas/PauseMenu", "PauseHomeButton", "MainMenu", 1, true},
        {"Level2", "Canvas/PauseMenu", "PausePlayAgainButton", "Level2", 0, true},
        {"Level1", "Canvas/PauseMenu", "UpgradeButton", "UpGradeLevel", 0, false},
        {"Level1", "Canvas/GameOver", "GameOverHomeButton", "MainMenu", 1, true},
    };
    kit.ads.initialise();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.button);
        open(c.from);
        object(c.panel).setActive(true);
        kit.frame();                        // the finish panel's buttons appear once it has started
        kit.engine.time().setTimeScale(0);  // as a pause would leave it
        const int interstitials = kit.ads.shownCount(AdKind::Interstitial);
        ASSERT_TRUE(kit.ui.press(c.button));
        // The press only requests the scene; the new name is there after the next frame.
        kit.frame();
        EXPECT_EQ(kit.scenes.currentName(), c.expected);
        EXPECT_EQ(kit.ads.shownCount(AdKind::Interstitial) - interstitials, c.interstitials);
        EXPECT_EQ(timeScale(), c.resumesTime ? 1.0f : 0.0f);
        // Two of the cases leave time stopped, so the scale is restored here before the next level
        // is opened.
        kit.engine.time().setTimeScale(1);
        closeAds();
    }
}

TEST_F(LevelUiScreen, NitroRefillsUnlessAMenuIsUpAndDrainsFasterThanItRefills) {
    open();
    ui().nitrousEnergy = 0.5f;
    kit.frame();
    const float refill = ui().nitrousEnergy - 0.5f;
    // A full tank takes 2000 / 100 = 20 s to refill, which at 60 frames a second is about 0.00083
    // a frame.
    EXPECT_NEAR(refill, 100.0f / 2000.0f / 60.0f, 1e-6);

    const float before = ui().nitrousEnergy;
    ui().ReduceNitrousEnergy();
    const float drain = before - ui().nitrousEnergy;
    // One drain call removes 2000 / 300, or about 6.7 times, what one frame puts back.
    EXPECT_NEAR(drain / refill, 2000.0f / 300.0f, 1e-2);

    ui().nitrousEnergy = 0.0f;
    ui().ReduceNitrousEnergy();
    EXPECT_EQ(ui().nitrousEnergy, 0.0f);  // nothing left to drain

    ui().nitrousEnergy = 1.3f;
    kit.frame();
    EXPECT_EQ(ui().nitrousEnergy, 1.0f);  // a full tank reads exactly full

    ui().nitrousEnergy = 0.2f;
    ASSERT_TRUE(kit.ui.press("PauseButton"));
    kit.engine.time().setTimeScale(1);  // even with time running, an open menu stops the refill
    kit.frames(30);
    EXPECT_EQ(ui().nitrousEnergy, 0.2f);

    // The rate is zeroed while the menu is still open, so no frame after the resume can refill at
    // the old rate and spoil the exact comparison.
    ui().nitrousReduceCount = 0;
    ASSERT_TRUE(kit.ui.press("ResumeButton"));
    kit.frames(30);
    ui().ReduceNitrousEnergy();
    EXPECT_EQ(ui().nitrousEnergy, 0.2f);  // a rate of 0 neither refills nor drains
}

TEST_F(LevelUiScreen, TheNitroRefillsAgainAfterAPauseByButtonAndAResumeByTheBackKey) {
    open();
    ASSERT_TRUE(kit.ui.press("PauseButton"));
    // The pause by button marks a menu as open, which stops the refill. Resuming by key has to
    // clear that mark as well as restart time, or the tank would stay at 0.5 for good.
    backKey();
    ASSERT_EQ(timeScale(), 1.0f);
    ui().nitrousEnergy = 0.5f;
    kit.frames(3);
    EXPECT_FALSE(Ace_IngameUiControl::ismenuactive);
    EXPECT_NEAR(ui().nitrousEnergy, 0.5f + 3 * 100.0f / 2000.0f / 60.0f, 1e-6);
}

TEST_F(LevelUiScreen, TheBackKeyNeitherPausesNorResumesBehindAnEndPanel) {
    struct Case {
        const char* name;
        const char* panel;
        float timeScale;  // as the panel leaves it
    };
    // Only the world-edge fail stops time. The other two panels leave it running, so the back key
    // cannot tell from the time scale alone that an end panel is up.
    const Case cases[] = {
        {"world-edge fail", "Canvas/Fail", 0.0f},
        {"game over", "Canvas/GameOver", 1.0f},
        {"level finished", "Canvas/Finish", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        kit.frames(3);
        // The panel is a plain character pointer, so one side is made a std::string to compare the
        // text and not the addresses.
        if (c.panel == std::string("Canvas/Fail")) {
            object("Car0").getComponent<FAILDPANNEL>()->onTriggerEnter(
                *object("WorldEdge").getComponent<Collider>());
        } else if (c.panel == std::string("Canvas/GameOver")) {
            ui().gameend();
        } else {
            ui().GameFinish();
        }
        kit.frame();
        ASSERT_TRUE(shown(c.panel));
        ASSERT_EQ(timeScale(), c.timeScale);
        // Whether the HUD shows is recorded rather than assumed, since the check is only that the
        // key does not change it.
        const bool hud = shown("Canvas/Hud");
        // Two presses are needed: if the key still toggled the pause, one could stop time and the
        // other start it again, and each has to be caught.
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(press);
            backKey();
            EXPECT_EQ(timeScale(), c.timeScale);
            EXPECT_TRUE(shown(c.panel));
            EXPECT_FALSE(shown("Canvas/PauseMenu"));
            EXPECT_EQ(shown("Canvas/Hud"), hud);
            EXPECT_TRUE(Ace_IngameUiControl::ismenuactive);
        }
        // A scene load requested by the key would take effect in these frames, so the name is
        // checked only after them.
        kit.frames(3);
        EXPECT_EQ(kit.scenes.currentName(), "Level1");
        closeAds();
    }
}

}  // namespace
}  // namespace cr::levelui
