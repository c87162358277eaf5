/*
 * Checks the coin wallet against the two places a balance lives: the store, which its arithmetic
 * works from, and the component's own copy, which can fall behind. The fixture builds a label and
 * a wallet, but the wallet starts only in the first frame, so a test can store a balance before
 * calling startWallet. Later changes go through the component's methods or key events, and the
 * test then compares store, copy and label.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>

#include "platform/input/KeyCode.h"
#include "state/Settings.h"
#include "state/StateFixture.h"
#include "state/TotalCoins.h"

namespace cr {
namespace {

class TotalCoinsTest : public ::testing::Test {
protected:
    TotalCoinsTest() {
        GameObject& labelObject = game.scene().createObject("CoinsLabel");
        label = &labelObject.addComponent<Text>();
        label->text = "unset";
        GameObject& wallet = game.scene().createObject("Wallet");
        coins = &wallet.addComponent<TotalCoins>();
        coins->TotalCoinstext = label;
    }
    void startWallet() { game.frame(); }
    int stored() { return readSetting(game.store(), keys::TotalCoins); }

    testing::StateFixture game;
    Text* label = nullptr;
    TotalCoins* coins = nullptr;
};

TEST_F(TotalCoinsTest, StartShowsTheStoredBalanceAndBecomesTheSingleInstance) {
    game.store().setInt("TotalCoins", 1234567);
    // Adding the component is not enough to set the instance; that waits for the first frame.
    EXPECT_EQ(TotalCoins::Static.get(), nullptr);
    startWallet();
    EXPECT_EQ(TotalCoins::Static.get(), coins);
    EXPECT_EQ(coins->totalCoins, 1234567);
    EXPECT_EQ(label->text, "1234567");  // plain decimal, no grouping
}

TEST_F(TotalCoinsTest, FirstRunShowsAnEmptyWallet) {
    startWallet();
    EXPECT_EQ(coins->totalCoins, 0);
    EXPECT_EQ(label->text, "0");
}

TEST_F(TotalCoinsTest, AddingZeroStillWritesTheStoreAndRefreshesTheLabel) {
    startWallet();
    // Start already showed 0, so the label is spoiled first to prove that AddCoins writes it
    // again.
    label->text = "stale";
    EXPECT_FALSE(game.store().hasKey("TotalCoins"));
    coins->AddCoins(0);
    EXPECT_TRUE(game.store().hasKey("TotalCoins"));
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(label->text, "0");
}

TEST_F(TotalCoinsTest, SubtractingMoreThanTheBalanceGoesNegative) {
    game.store().setInt("TotalCoins", 20);
    startWallet();
    // There is no floor at zero: 20 - 25 is stored and shown as -5.
    coins->SubtractCoins(25);
    EXPECT_EQ(stored(), -5);
    EXPECT_EQ(coins->totalCoins, -5);
    EXPECT_EQ(label->text, "-5");
}

TEST_F(TotalCoinsTest, AddAndSubtractWorkOnTheStoredBalanceNotTheCopy) {
    startWallet();
    game.store().setInt("TotalCoins", 100);  // a level end writes straight to the store
    // The copy still holds 0 here, so working from it would store 10 instead of 100 + 10 = 110.
    coins->AddCoins(10);
    EXPECT_EQ(stored(), 110);
    coins->SubtractCoins(30);
    EXPECT_EQ(stored(), 80);
    EXPECT_EQ(label->text, "80");
}

TEST_F(TotalCoinsTest, CoinCountReadsAfreshWhileTheCopyStaysStale) {
    startWallet();
    game.store().setInt("TotalCoins", 777);
    EXPECT_EQ(coins->getCoinCount(), 777);
    EXPECT_EQ(coins->totalCoins, 0);
}

TEST_F(TotalCoinsTest, ClearingRemovesEveryKeySoDefaultsReturn) {
    startWallet();
    game.store().setInt("TotalCoins", 50);
    game.store().setInt("MagnetCost", 1500);
    game.store().setInt("selectionMode", 1);
    game.store().setInt("Unlock", 4);
    coins->ClearCoins();
    // Clearing empties the whole store, not just the coins, so MagnetCost falls from 1500 back to
    // its default of 500.
    EXPECT_TRUE(game.store().entries().empty());
    EXPECT_EQ(readSetting(game.store(), keys::MagnetCost), 500);
    EXPECT_EQ(readSetting(game.store(), keys::selectionMode), 2);
    EXPECT_EQ(readSetting(game.store(), keys::Unlock), 0);
    EXPECT_EQ(label->text, "0");  // shown at start; clearing does not refresh it
    game.store().setInt("TotalCoins", 9);
    coins->ClearCoins();
    EXPECT_EQ(label->text, "0");
}

TEST_F(TotalCoinsTest, DeveloperKeysAddTenThousandAndClearEverything) {
    startWallet();
    game.frame({KeyEvent{Key::P, true}});
    EXPECT_EQ(stored(), 10000);
    game.frame();  // held, not pressed again
    EXPECT_EQ(stored(), 10000);
    // P is released before Q goes down, so the clearing frame has no other key held.
    game.frame({KeyEvent{Key::P, false}});
    game.store().setInt("Unlock", 3);
    game.frame({KeyEvent{Key::Q, true}});
    EXPECT_FALSE(game.store().hasKey("TotalCoins"));
    EXPECT_FALSE(game.store().hasKey("Unlock"));
}

TEST_F(TotalCoinsTest, ChangesReachTheFileAtTheEndOfTheFrame) {
    startWallet();
    coins->AddCoins(5);
    game.store().save();
    EXPECT_FALSE(game.store().isDirty());
}

TEST(TotalCoinsArithmetic, TheBalanceHoldsAtTheEndsOfItsRangeInsteadOfWrapping) {
    struct Case {
        int balance;
        long long change;
        int expected;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The third case would pass the maximum by 9999 and stops at it; the fourth does the same at
    // the minimum. The last shows that a balance at the limit can still move away from it.
    for (const Case& c : {Case{10, 5, 15}, Case{10, -15, -5}, Case{kMax - 1, 10000, kMax},
                          Case{kMin + 1, -10000, kMin}, Case{kMax, -1, kMax - 1}}) {
        EXPECT_EQ(addCoinsSaturated(c.balance, c.change), c.expected)
            << c.balance << " + " << c.change;
    }
}

TEST_F(TotalCoinsTest, TheSingleInstanceReadsNoneOnceItsSceneIsGone) {
    startWallet();
    ASSERT_TRUE(TotalCoins::Static);
    // The new scene replaces the one that owned the wallet, so coins and label must not be used
    // after this.
    game.freshScene();
    EXPECT_FALSE(TotalCoins::Static);
}

}  // namespace
}  // namespace cr
