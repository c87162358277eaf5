#include <gtest/gtest.h>

#include <limits>

#include "LevelScreen.h"

namespace cr::levelui {
namespace {

using LevelUiFinish = LevelScreen;

// Crosses the finish line `raceSeconds - 0.3` into the level, so that the finish is recorded at
// `raceSeconds`.
struct Finish {
    float crossAt;
    int paidAtFinish;  // by the level's screen
    int paidByPanel;   // by the finished panel
    float best;
    const char* timeLabel;
    const char* bestLabel;
};

TEST_F(LevelUiFinish, FinishesPayRecordTheBestTimeAndFillThePanel) {
    const Finish finishes[] = {
        {42.4f, 110, 62, 42.7f, "00M   42S", "0M 42S"},  // first finish: a best by definition
        {49.7f, 10, 70, 42.7f, "00M   50S", "0M 42S"},   // slower
        {42.4f, 10, 62, 42.7f, "00M   42S", "0M 42S"},   // exactly the best: no new best
        {75.1f, 10, 95, 42.7f, "01M   15S", "0M 42S"},
        {39.7f, 110, 60, 40.0f, "00M   40S", "0M 40S"},  // faster
    };
    GlobalVariable::totCoin = 3;
    int calls = 0;
    Ace_IngameUiControl::showAdsOnFinish = [&calls] { ++calls; };
    GameEnd::showAds = [&calls] { calls += 100; };

    for (const Finish& f : finishes) {
        SCOPED_TRACE(f.timeLabel);
        open("Level1");
        jump(f.crossAt);
        const int start = wallet();
        const int claps = sounding("claps");
        ui().GameFinishMenuActive();
        ui().GameFinishMenuActive();  // a second contact with the line changes nothing
        EXPECT_EQ(sounding("claps"), claps + 1);
        EXPECT_FALSE(shown("Canvas/Finish"));

        jump(0.3f);
        EXPECT_TRUE(shown("Canvas/Finish"));
        EXPECT_FALSE(shown("Canvas/Hud"));
        EXPECT_TRUE(Ace_IngameUiControl::ismenuactive);
        EXPECT_FALSE(source("Engine").enabled());
        EXPECT_EQ(wallet() - start, f.paidAtFinish);
        EXPECT_FLOAT_EQ(readSetting(kit.store, keys::bestTime("Level1")), f.best);
        EXPECT_FLOAT_EQ(ui().BestRaceTime, f.best);
        EXPECT_EQ(readSetting(kit.store, keys::levelFinished("Level1")), 1);

        kit.frame();  // the panel starts
        EXPECT_EQ(wallet() - start, f.paidAtFinish + f.paidByPanel);
        EXPECT_EQ(label("Canvas/Finish/FinalTime"), f.timeLabel);
        EXPECT_EQ(label("Canvas/Finish/BestTime"), f.bestLabel);
        EXPECT_EQ(label("Canvas/Finish/Price"), "3");  // shown, never paid
        EXPECT_TRUE(shown("Canvas/Finish/Buttons"));
        ASSERT_EQ(GameEnd::Static.get(), object("Canvas/Finish").getComponent<GameEnd>());

        calls = 0;
        kit.runSeconds(1.1);
        EXPECT_EQ(calls, 101);  // each hook once, a second after its panel
        ui().GameFinishMenuActive();
        kit.runSeconds(0.5);
        EXPECT_EQ(wallet() - start, f.paidAtFinish + f.paidByPanel);
    }
    // Only the finished level's keys are written.
    EXPECT_FALSE(kit.store.hasKey("Level2"));
    EXPECT_FALSE(kit.store.hasKey("Level2_BestTime"));
}

TEST_F(LevelUiFinish, FinishRewardsHoldAFullWalletAtTheTopInsteadOfWrappingRound) {
    Ace_IngameUiControl::showAdsOnFinish = [] {};
    GameEnd::showAds = [] {};
    const int full = std::numeric_limits<int>::max();
    writeSetting(kit.store, keys::TotalCoins, full - 50);
    open("Level1");
    jump(42.4f);
    ui().GameFinishMenuActive();
    jump(0.3f);
    EXPECT_EQ(wallet(), full) << "110 for the first finish, 50 of them past the top";
    kit.frame();  // the panel pays 62 more
    EXPECT_EQ(wallet(), full);
}

TEST_F(LevelUiFinish, TheFinishedPanelStaysHiddenUntilTheFinishIsRecorded) {
    open("Level1");
    EXPECT_EQ(GameEnd::Static.get(), nullptr);
    jump(20.0f);
    EXPECT_EQ(wallet(), 0);
    EXPECT_FALSE(kit.store.hasKey("Level1"));
    EXPECT_FALSE(kit.store.hasKey("Level1_BestTime"));
}

}  // namespace
}  // namespace cr::levelui
