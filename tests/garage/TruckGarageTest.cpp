// The shipped truck garage driven by taps and the back key: browsing without wrap, truck and
// upgrade purchases with the garage's cash and their limits, and what play and menu load.
#include <gtest/gtest.h>

#include "garage/GarageScene.h"
#include "garage/TruckScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Slider.h"

namespace cr::garagetest {
namespace {

class TruckGarageTest : public GarageScene {
protected:
    // The cash has to be in the store before the scene opens, so that the top bar shows it from
    // the first frame.
    void openGarage(int cash) {
        writeSetting(kit.store, keys::Cash, cash);
        open("TruckGarage");
    }
    // Gives the component itself, for truckIndex, which no label shows.
    TruckScript& garage() { return *object("Garage").getComponent<TruckScript>(); }
    void press(const std::string& button) { tap("Canvas/" + button); }
    int cash() { return stored(keys::Cash); }
    bool locked() { return shown("Canvas/Lock"); }
    bool priceShown() { return shown("Canvas/PriceGroup"); }
    std::string buyCaption() { return label("Canvas/Buy/Label"); }
    // Reads a level as the text on screen; slider() reads the same level as a number, and the two
    // must agree.
    std::string level(const std::string& row, const std::string& value) {
        return label("Canvas/" + row + "/" + value);
    }
    float slider(const std::string& row, const std::string& name) {
        return object("Canvas/" + row + "/" + name).getComponent<Slider>()->value();
    }
    int clicks() {
        return static_cast<int>(
            kit.audio.voicesOf(*object("Garage").getComponent<AudioSource>()).size());
    }
};

TEST_F(TruckGarageTest, AFreshGarageOpensOnTheFreeTruckAndShowsThePricesOfTheOthers) {
    openGarage(0);
    EXPECT_EQ(garage().truckIndex, 0);
    EXPECT_TRUE(shown("Trucks/Truck0"));
    EXPECT_EQ(buyCaption(), "Free");
    EXPECT_FALSE(locked());
    EXPECT_FALSE(priceShown());
    EXPECT_EQ(label("Canvas/TopBar/Cash"), "0");
    EXPECT_EQ(level("Speed", "SpeedValue"), "50");
    EXPECT_EQ(level("Acceleration", "AccelValue"), "50");
    EXPECT_EQ(level("Brake", "BrakeValue"), "50");
    EXPECT_EQ(slider("Speed", "SpeedSlider"), 50);

    // Truck 0 is free and has no price to show, so the list starts with truck 1 and is read at n -
    // 1.
    const char* prices[] = {"100000", "200000", "300000"};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        press("Next");
        EXPECT_EQ(garage().truckIndex, n);
        EXPECT_TRUE(locked());
        EXPECT_TRUE(priceShown());
        EXPECT_EQ(buyCaption(), "BUY VEHICLE");
        EXPECT_EQ(label("Canvas/PriceGroup/Price"), prices[n - 1]);
        const std::string name = "Trucks/Truck" + std::to_string(n);
        EXPECT_TRUE(shown(name));
        // The truck on show is left to the physics, not held in place as a kinematic body.
        EXPECT_FALSE(object(name).getComponent<RigidBody>()->isKinematic());
        EXPECT_FALSE(shown("Trucks/Truck" + std::to_string(n - 1)));
    }
}

TEST_F(TruckGarageTest, NextOnTheLastAndPreviousOnTheFirstOnlyClick) {
    openGarage(0);
    // Opening the scene may already have left voices on the source, so the press is measured as a
    // difference.
    const int before = clicks();
    press("Previous");
    EXPECT_EQ(garage().truckIndex, 0);
    EXPECT_TRUE(shown("Trucks/Truck0"));
    EXPECT_EQ(clicks(), before + 1);
    // Three presses reach the last truck, index 3. The fourth must neither move on nor wrap to 0.
    for (int i = 0; i < 4; ++i) {
        press("Next");
    }
    EXPECT_EQ(garage().truckIndex, 3);
    EXPECT_TRUE(shown("Trucks/Truck3"));
}

TEST_F(TruckGarageTest, ATruckIsBoughtWithExactlyItsPriceAndNotACoinLess) {
    struct Case {
        int cash;
        bool bought;
    };
    for (const Case c : {Case{99999, false}, Case{100000, true}}) {
        SCOPED_TRACE(c.cash);
        // Both passes share one store, so the selected truck and the ownership of truck 1 are
        // reset. Each pass then opens on truck 0 with truck 1 still locked.
        writeSetting(kit.store, keys::Truck, 0);
        kit.store.deleteKey("Truck1");
        openGarage(c.cash);
        press("Next");
        press("Buy");
        // The confirmation opens even with too little cash; the price is compared only once OK is
        // tapped. With 99999 the no-cash dialog then takes its place, and with 100000 the purchase
        // leaves exactly 0.
        ASSERT_TRUE(shown("Canvas/BuyDialog"));
        tap("Canvas/BuyDialog/Frame/OK");
        EXPECT_FALSE(shown("Canvas/BuyDialog"));
        EXPECT_EQ(shown("Canvas/NoCashDialog"), !c.bought);
        EXPECT_EQ(stored(keys::truckOwned(1)), c.bought ? "yes" : "no");
        EXPECT_EQ(cash(), c.bought ? 0 : c.cash);
        EXPECT_EQ(label("Canvas/TopBar/Cash"), std::to_string(cash()));
        EXPECT_EQ(buyCaption(), c.bought ? "Purchased" : "BUY VEHICLE");
        EXPECT_EQ(locked(), !c.bought);
        EXPECT_EQ(priceShown(), !c.bought);
    }
    // Buy on an owned truck opens nothing.
    press("Buy");
    EXPECT_FALSE(shown("Canvas/BuyDialog"));
}

TEST_F(TruckGarageTest, AnUpgradeCostsItsPriceOnceAndStopsAtItsTop) {
    writeSetting(kit.store, keys::truckOwned(1), "yes");
    // The speed upgrade of truck 1 costs 15000, so this is one short. The level is stored as text
    // and stays at "50".
    openGarage(14999);
    press("Next");
    tap("Canvas/Speed/Upgrade");
    EXPECT_TRUE(shown("Canvas/NoCashDialog"));
    EXPECT_EQ(stored(keys::truckSpeed(1)), "50");
    EXPECT_EQ(cash(), 14999);
    tap("Canvas/NoCashDialog/Frame/Close");
    EXPECT_FALSE(shown("Canvas/NoCashDialog"));

    // The garage is not told of this write. The upgrade still goes through, so it works from the
    // stored cash and not from a figure kept since opening.
    writeSetting(kit.store, keys::Cash, 15000);
    tap("Canvas/Speed/Upgrade");
    EXPECT_EQ(stored(keys::truckSpeed(1)), "100");
    EXPECT_EQ(level("Speed", "SpeedValue"), "100");
    EXPECT_EQ(slider("Speed", "SpeedSlider"), 100);
    EXPECT_EQ(cash(), 0);
    EXPECT_EQ(label("Canvas/TopBar/Cash"), "0");

    // Already at the top: nothing charged, no dialog, even with cash to spare.
    writeSetting(kit.store, keys::Cash, 50000);
    tap("Canvas/Speed/Upgrade");
    EXPECT_EQ(cash(), 50000);
    EXPECT_FALSE(shown("Canvas/NoCashDialog"));
}

TEST_F(TruckGarageTest, TheFreeTrucksUpgradesNeedNoPurchaseAndCostItsOwnPrices) {
    openGarage(30000);
    // Truck 0's upgrades cost 10000 for speed, 12000 for acceleration and 8000 for brakes, so
    // 30000 runs down through 20000 and 8000 to exactly 0.
    tap("Canvas/Speed/Upgrade");
    EXPECT_EQ(cash(), 20000);
    tap("Canvas/Acceleration/Upgrade");
    EXPECT_EQ(cash(), 8000);
    tap("Canvas/Brake/Upgrade");
    EXPECT_EQ(cash(), 0);
    EXPECT_EQ(stored(keys::truckSpeed(0)), "100");
    EXPECT_EQ(stored(keys::truckAccel(0)), "100");
    EXPECT_EQ(stored(keys::truckBrake(0)), "100");
    EXPECT_EQ(level("Brake", "BrakeValue"), "100");
    // Other trucks keep their own levels.
    press("Next");
    EXPECT_EQ(level("Speed", "SpeedValue"), "50");
}

TEST_F(TruckGarageTest, ALockedTruckTakesNoUpgradeAndCannotBePlayed) {
    // A million covers any upgrade tried here, so a refusal can only come from the lock. It is
    // also silent: no dialog opens.
    openGarage(1000000);
    press("Next");
    tap("Canvas/Speed/Upgrade");
    tap("Canvas/Brake/Upgrade");
    EXPECT_EQ(cash(), 1000000);
    EXPECT_FALSE(shown("Canvas/NoCashDialog"));
    EXPECT_EQ(stored(keys::truckSpeed(1)), "50");
    press("Play");
    kit.frame();
    EXPECT_EQ(scenes.currentName(), "TruckGarage");
    // Play on a locked truck must not record it as the chosen one either.
    EXPECT_FALSE(kit.store.hasKey("Truck"));
}

TEST_F(TruckGarageTest, PlayStoresTheTruckAndTheGarageOpensOnItNextTime) {
    writeSetting(kit.store, keys::truckOwned(2), "yes");
    openGarage(0);
    // Browsing passes over truck 1, which is still locked, on the way to the owned truck 2.
    press("Next");
    press("Next");
    press("Play");
    // Index 2 in the build list is the scene named Level, after Splash and MainMenu.
    EXPECT_EQ(scenes.currentIndex(), 2);
    EXPECT_EQ(stored(keys::Truck), 2);

    // The same store is kept, so the second opening starts from the truck saved by Play, not from
    // truck 0.
    open("TruckGarage");
    EXPECT_EQ(garage().truckIndex, 2);
    EXPECT_TRUE(shown("Trucks/Truck2"));
    EXPECT_FALSE(shown("Trucks/Truck0"));
    EXPECT_EQ(buyCaption(), "Purchased");
}

TEST_F(TruckGarageTest, MenuLeavesForTheFirstScene) {
    openGarage(0);
    tap("Canvas/TopBar/Menu");
    // Index 0 is Splash, not the scene called MainMenu.
    EXPECT_EQ(scenes.currentIndex(), 0);
}

TEST_F(TruckGarageTest, TheBackKeyClosesTheNoCashPanelThenTheConfirmationThenLeaves) {
    openGarage(5);
    press("Next");
    press("Buy");
    // A confirmed purchase that fails for money leaves only the no-cash panel; open both.
    object("Canvas/BuyDialog").setActive(true);
    object("Canvas/NoCashDialog").setActive(true);
    // Each press of the back key closes one layer and nothing more. The garage is left only when
    // neither panel is open.
    key(Key::Escape);
    EXPECT_FALSE(shown("Canvas/NoCashDialog"));
    EXPECT_TRUE(shown("Canvas/BuyDialog"));
    key(Key::Escape);
    EXPECT_FALSE(shown("Canvas/BuyDialog"));
    EXPECT_EQ(scenes.currentName(), "TruckGarage");
    key(Key::Escape);
    EXPECT_EQ(scenes.currentIndex(), 0);
}

TEST_F(TruckGarageTest, UnreadableStoredValuesOpenOnTheBaseTruckAndLevels) {
    // The last truck is 3, so 9 points past the list, and "fast" is no number. Both are written
    // before opening, when the garage reads them; the index falls back to 0 and the level to 50.
    writeSetting(kit.store, keys::Truck, 9);
    writeSetting(kit.store, keys::truckSpeed(0), "fast");
    openGarage(0);
    EXPECT_EQ(garage().truckIndex, 0);
    EXPECT_TRUE(shown("Trucks/Truck0"));
    EXPECT_EQ(level("Speed", "SpeedValue"), "50");
}

TEST(TruckUpgradeLevel, ReadsTheStoredDecimalText) {
    EXPECT_EQ(upgradeLevel("50"), 50);
    EXPECT_EQ(upgradeLevel("100"), 100);
    EXPECT_EQ(upgradeLevel(""), 50);
    // Text with anything after the digits is refused as a whole, so this gives the base level 50
    // and not 100.
    EXPECT_EQ(upgradeLevel("100x"), 50);
    // Fourteen digits do not fit a 32-bit int; an overflow gives the base level too, not a clamped
    // or wrapped number.
    EXPECT_EQ(upgradeLevel("99999999999999"), 50);
}

}  // namespace
}  // namespace cr::garagetest
