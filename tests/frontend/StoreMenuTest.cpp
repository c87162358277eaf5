// The power-up store: buying levels up to "Full", and its not-enough-coins popup.
#include <gtest/gtest.h>

#include "frontend/MenuKit.h"
#include "platform/ui/Text.h"

namespace cr {
namespace {

using testing::MenuKit;

// Each test gets its own kit, and so its own store and menu. Settings that the menu should find
// must be written before openStore, which opens the menu. The assertion inside openStore returns
// only from the helper, so the test body still runs on after it fails.
class StoreMenuTest : public ::testing::Test {
protected:
    void openStore(int coins) {
        kit.store.setInt("TotalCoins", coins);
        kit.openMenuPastPopups();
        kit.tap("Canvas/MainMenu/Store");
        ASSERT_TRUE(kit.shown("Canvas/Store"));
    }
    // The path is relative to the store panel and must name an object with a Text, because the
    // result is dereferenced unchecked.
    std::string text(const std::string& path) {
        return kit.find("Canvas/Store/" + path)->getComponent<Text>()->text;
    }
    bool lit(const std::string& row, int slot) {
        return kit.shown("Canvas/Store/" + row + "/Slot" + std::to_string(slot) + "/Light");
    }
    int coins() { return kit.store.getInt("TotalCoins", 0); }

    MenuKit kit;
};

TEST_F(StoreMenuTest, ExactlyTheFirstMagnetPriceBuysLevelOne) {
    openStore(500);
    EXPECT_EQ(text("MagnetRow/Cost"), "500");
    // The comparison is exact, and this label carries a leading space that the magnet's does not.
    EXPECT_EQ(text("MultiplierRow/Cost"), " 1000");
    kit.tap("Canvas/Store/MagnetRow/Magnet");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(kit.find("Canvas/Coins/Label")->getComponent<Text>()->text, "0");
    // The stored cost is the price of the next level, so buying at 500 moves it up to 1000.
    EXPECT_EQ(kit.store.getInt("MagnetCost", 0), 1000);
    EXPECT_EQ(kit.store.getInt("MagnetPower", 0), 1);
    EXPECT_TRUE(lit("MagnetRow", 1));
    EXPECT_FALSE(lit("MagnetRow", 2));
    EXPECT_EQ(text("MagnetRow/Cost"), "1000");
    EXPECT_TRUE(kit.shown("Canvas/Store"));
}

// Each balance is one below the first price, 499 against 500 and 999 against 1000. A plain test
// with a kit made inside the loop gives the second item a fresh store and menu.
TEST(StoreNotEnoughCoins, OneCoinTooFewShowsThePopupAndOkBringsTheStoreBack) {
    struct Case {
        const char* item;
        const char* levelKey;
        int coins;
    };
    for (const Case c : {Case{"MagnetRow/Magnet", "MagnetPower", 499},
                         Case{"MultiplierRow/BuyMultiplier", "Multiplier", 999}}) {
        MenuKit kit;
        kit.store.setInt("TotalCoins", c.coins);
        kit.openMenuPastPopups();
        kit.tap("Canvas/MainMenu/Store");
        kit.tap(std::string("Canvas/Store/") + c.item);
        EXPECT_TRUE(kit.shown("Canvas/StoreUnsufficentCoins")) << c.item;
        EXPECT_FALSE(kit.shown("Canvas/Store")) << c.item;
        EXPECT_EQ(kit.store.getInt("TotalCoins", 0), c.coins) << "nothing charged";
        // The key must be absent altogether; reading it with a default of 0 could not tell a
        // missing level from a stored zero.
        EXPECT_FALSE(kit.store.hasKey(c.levelKey));
        kit.tap("Canvas/StoreUnsufficentCoins/Frame/OK");
        EXPECT_FALSE(kit.shown("Canvas/StoreUnsufficentCoins")) << c.item;
        EXPECT_TRUE(kit.shown("Canvas/Store")) << "the panel that opened the popup is back";
    }
}

TEST_F(StoreMenuTest, FourLevelsEachThenFullWhateverTheBalance) {
    openStore(100000);
    for (int i = 0; i < 4; ++i) {
        kit.tap("Canvas/Store/MagnetRow/Magnet");
        kit.tap("Canvas/Store/MultiplierRow/BuyMultiplier");
    }
    // 500 + 1000 + 1500 + 2000 and 1000 + 2000 + 3000 + 4000.
    EXPECT_EQ(coins(), 100000 - 5000 - 10000);
    EXPECT_EQ(kit.store.getInt("MagnetPower", 0), 4);
    EXPECT_EQ(kit.store.getInt("Multiplier", 0), 4);
    // The cost is still raised after the last level: four steps of 500 on 500 give 2500, and four
    // of 1000 on 1000 give 5000, although no fifth level is sold at those prices.
    EXPECT_EQ(kit.store.getInt("MagnetCost", 0), 2500);
    EXPECT_EQ(kit.store.getInt("MultiplierCost", 0), 5000);
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_TRUE(lit("MagnetRow", slot));
        EXPECT_TRUE(lit("MultiplierRow", slot));
    }
    // Owning all four levels does not write the label yet; it takes one more tap, which charges
    // nothing and leaves the balance at 85000.
    EXPECT_EQ(text("MagnetRow/MagnetFull"), "");
    kit.tap("Canvas/Store/MagnetRow/Magnet");
    kit.tap("Canvas/Store/MultiplierRow/BuyMultiplier");
    EXPECT_EQ(text("MagnetRow/MagnetFull"), "Full");
    EXPECT_EQ(text("MultiplierRow/MultiplierFull"), "Full");
    EXPECT_EQ(coins(), 85000);
    EXPECT_TRUE(kit.shown("Canvas/Store"));
    EXPECT_FALSE(kit.shown("Canvas/StoreUnsufficentCoins"));
}

TEST_F(StoreMenuTest, OpeningLightsTheLevelsAlreadyOwned) {
    // The levels are stored before the menu is opened, so the lights can only come from what was
    // saved and not from a purchase.
    kit.store.setInt("MagnetPower", 2);
    kit.store.setInt("Multiplier", 1);
    openStore(0);
    EXPECT_TRUE(lit("MagnetRow", 1));
    EXPECT_TRUE(lit("MagnetRow", 2));
    EXPECT_FALSE(lit("MagnetRow", 3));
    EXPECT_TRUE(lit("MultiplierRow", 1));
    EXPECT_FALSE(lit("MultiplierRow", 2));
}

TEST_F(StoreMenuTest, HoldingDClearsEveryStoredSetting) {
    kit.store.setInt("MagnetPower", 2);
    openStore(700);
    // The key event is only queued for the menu to see, so a frame has to run before the store is
    // checked.
    kit.send(KeyEvent{Key::D, true});
    kit.frame();
    EXPECT_FALSE(kit.store.hasKey("MagnetPower"));
    EXPECT_FALSE(kit.store.hasKey("TotalCoins"));
}

}  // namespace
}  // namespace cr
