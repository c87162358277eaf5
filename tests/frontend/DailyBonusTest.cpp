// The daily reward over calendar days, decided on the app's local date.
#include <gtest/gtest.h>

#include "frontend/MenuKit.h"

namespace cr {
namespace {

using testing::date;
using testing::MenuKit;

// Drives the daily reward panel through real menu starts, each on a date the test picks. One kit
// lives through a test, so coins, the claimed-day count and the per-day marks in its store carry
// from one opening to the next, as they would between launches. A test opens the menu on a day,
// claims the uncovered button, then reads the store and the panels. Consent is stored up front so
// that its popup does not stand in the way.
class DailyBonusTest : public ::testing::Test {
protected:
    DailyBonusTest() { kit.store.setInt("UserConsent", 1); }

    void openOn(LocalDate day) {
        // The date goes in before the menu starts, because the panel is decided during the opening
        // frame.
        kit.app.setDateOverride(day);
        kit.openMenu();
    }
    int coins() { return kit.store.getInt("TotalCoins", 0); }
    // Only the next day's button is uncovered.
    void expectUncovered(int dayIndex) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(kit.shown("Canvas/DailyReward/Days/Day" + std::to_string(i + 1) + "/Cover"),
                      i != dayIndex)
                << "day " << i + 1;
        }
    }
    void claim(int dayIndex) {
        const std::string n = std::to_string(dayIndex + 1);
        kit.tap("Canvas/DailyReward/Days/Day" + n + "/day" + n);
    }

    MenuKit kit;
};

TEST_F(DailyBonusTest, FirstRunPaysTenMarksTheDayAndShowsTheMainMenu) {
    openOn(date(2026, 3, 1));
    ASSERT_TRUE(kit.shown("Canvas/DailyReward"));
    expectUncovered(0);
    claim(0);
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(kit.find("Canvas/Coins/Label")->getComponent<Text>()->text, "10");
    // The mark's key is the day of the year: 1 March 2026 is 59 + 1 = 60.
    EXPECT_EQ(kit.store.getText("60", ""), "Awarded");
    EXPECT_EQ(kit.store.getInt("AlreadyGivenDayCount", 0), 1);
    EXPECT_FALSE(kit.shown("Canvas/DailyReward"));
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
}

TEST_F(DailyBonusTest, ACoveredDayCannotBeClaimed) {
    openOn(date(2026, 3, 1));
    GameObject* covered = kit.find("Canvas/DailyReward/Days/Day2/day2");
    // Asks for the receiver directly, since tap would fail the test when nothing takes the touch.
    const Vec2 at = kit.ui.rectOf(*covered).center();
    EXPECT_EQ(kit.ui.receiverAt(at), nullptr) << "the cover shields the button";
}

TEST_F(DailyBonusTest, FourDaysPayTenTwentyThirtyFortyThenThePanelStaysAway) {
    // The gaps show that claims need not fall on consecutive days.
    const LocalDate days[] = {date(2026, 3, 1), date(2026, 3, 2), date(2026, 3, 9),
                              date(2026, 6, 30)};
    // Running totals: 10, then +20, +30 and +40.
    const int totals[] = {10, 30, 60, 100};
    for (int i = 0; i < 4; ++i) {
        openOn(days[i]);
        ASSERT_TRUE(kit.shown("Canvas/DailyReward")) << i;
        expectUncovered(i);
        claim(i);
        EXPECT_EQ(coins(), totals[i]);
        EXPECT_EQ(kit.store.getInt("AlreadyGivenDayCount", 0), i + 1);
    }
    openOn(date(2026, 7, 1));
    EXPECT_FALSE(kit.shown("Canvas/DailyReward"));
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
}

TEST_F(DailyBonusTest, ASameDayReopenGoesStraightToTheMainMenu) {
    openOn(date(2026, 3, 1));
    claim(0);
    openOn(date(2026, 3, 1));
    EXPECT_FALSE(kit.shown("Canvas/DailyReward"));
    EXPECT_TRUE(kit.shown("Canvas/MainMenu"));
    EXPECT_EQ(coins(), 10);
}

TEST_F(DailyBonusTest, NewYearsEveAndNewYearsDayAreTwoDaysBothPaid) {
    openOn(date(2028, 12, 31));  // a leap year: day 366
    claim(0);
    openOn(date(2029, 1, 1));
    ASSERT_TRUE(kit.shown("Canvas/DailyReward"));
    claim(1);
    EXPECT_EQ(coins(), 30);
    // 334 + 31 + 1 for the leap day gives 366, and the next morning starts again at 1, so the keys
    // differ.
    EXPECT_EQ(kit.store.getText("366", ""), "Awarded");
    EXPECT_EQ(kit.store.getText("1", ""), "Awarded");
}

TEST_F(DailyBonusTest, TheSameDayOfTheYearAYearLaterCountsAsPaid) {
    openOn(date(2026, 3, 1));
    claim(0);
    // Day 60 again. The key holds no year, so last year's mark still counts.
    openOn(date(2027, 3, 1));
    EXPECT_FALSE(kit.shown("Canvas/DailyReward"));
    EXPECT_EQ(coins(), 10);
}

}  // namespace
}  // namespace cr
