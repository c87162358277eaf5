// The vehicle selection as a player drives it: taps on the shipped panel and popups, coins in
// the wallet, the vehicle stored for the levels, and the colour carried into a level.
#include <gtest/gtest.h>

#include "frontend/MainMenuScreens.h"
#include "garage/GarageScene.h"
#include "garage/PaintScript.h"
#include "garage/Playerselection.h"
#include "garage/SetCarMeterial.h"
#include "garage/UnsufficentCoinsForPlayerselection.h"
#include "garage/UnsufficentCoinsMenu.h"
#include "garage/buyPopUP.h"
#include "platform/render/MeshRenderer.h"
#include "state/TotalCoins.h"

namespace cr::garagetest {
namespace {

// Scene paths, written just as the shipped menu spells its objects. kPanel is also the prefix from
// which name(), price(), press() and the button checks build their own paths.
constexpr const char* kPanel = "Canvas/PlayerSelection";
constexpr const char* kBuyPopup = "Canvas/ByPopup";
constexpr const char* kShortPopup = "Canvas/UnsufficentCoinsForPlayerselection";

// Opens the shipped menu anew in each test, but the vehicle on show and the current screen are
// static members that outlive the scene. They are therefore reset around the tests, or a vehicle
// browsed to in one would be the one on show in the next. The helpers read what the panel displays
// and what the store holds, so a test compares what the player sees with what is saved.
class VehicleSelectionTest : public GarageScene {
protected:
    VehicleSelectionTest() { Playerselection::PlayerIndex = 0; }
    // The screen is put back too: some tests set it by hand, and Select leaves it on the level
    // selection.
    ~VehicleSelectionTest() override {
        Playerselection::PlayerIndex = 0;
        MainMenuScreens::currentScreen = MainMenuScreens::mainmenu;
    }

    // The menu with `coins` in the wallet and the vehicle selection up, as "Play" leaves it.
    void openSelection(int coins) {
        // The amount is stored before the scene opens, so the menu starts with it. A test that
        // changes the wallet later has to call UpdateCoins on TotalCoins as well.
        writeSetting(kit.store, keys::TotalCoins, coins);
        open("MainMenu");
    }
    std::string name() { return label(std::string(kPanel) + "/Info/Name"); }
    std::string price() { return label(std::string(kPanel) + "/Info/Price"); }
    bool selectShown() { return shown(std::string(kPanel) + "/Select"); }
    bool buyShown() { return shown(std::string(kPanel) + "/Buy"); }
    void press(const char* button) { tap(std::string(kPanel) + "/" + button); }
    Playerselection& selection() { return *object(kPanel).getComponent<Playerselection>(); }
};

// Walks the vehicles 0, 1, 2, 0 and back to 2 with an empty wallet. The stored index is set by
// hand along the way, so that a press that stores and one that does not can be told apart.
TEST_F(VehicleSelectionTest, BrowsingShowsEachVehicleAndStoresOnlyAnOwnedOne) {
    openSelection(0);
    EXPECT_EQ(name(), " JET  ::  126km/h");
    EXPECT_EQ(price(), "FREE ");
    EXPECT_TRUE(selectShown());
    EXPECT_FALSE(buyShown());

    // Stored explicitly, so the 0 read after Next shows that displaying the unowned vehicle 1 left
    // it alone.
    writeSetting(kit.store, keys::VehicleIndex, 0);
    press("Next");
    EXPECT_EQ(Playerselection::PlayerIndex, 1);
    EXPECT_EQ(name(), " EAGLE  ::  135km/h");
    EXPECT_EQ(price(), "1000 ");
    EXPECT_TRUE(buyShown());
    EXPECT_FALSE(selectShown());
    EXPECT_FALSE(shown("PlayerMeshes/Vehicle0"));
    EXPECT_TRUE(shown("PlayerMeshes/Vehicle1"));
    EXPECT_EQ(stored(keys::VehicleIndex), 0);

    press("Next");
    EXPECT_EQ(name(), " HUNTER  ::  144km/h");
    EXPECT_EQ(price(), "3000 ");
    // The last model wraps round to the first, which is owned and stored.
    writeSetting(kit.store, keys::VehicleIndex, 7);
    // The 7 just stored belongs to no vehicle, so the 0 read below must have been written by this
    // press.
    press("Next");
    EXPECT_EQ(Playerselection::PlayerIndex, 0);
    EXPECT_EQ(stored(keys::VehicleIndex), 0);
    EXPECT_TRUE(shown("PlayerMeshes/Vehicle0"));
    // And the first wraps back to the last.
    press("Previous");
    // The wrap goes by the three models, not by the six vehicles of the table: Previous from 0
    // gives 2, not 5.
    EXPECT_EQ(Playerselection::PlayerIndex, 2);
    EXPECT_TRUE(shown("PlayerMeshes/Vehicle2"));
    EXPECT_FALSE(shown("PlayerMeshes/Vehicle0"));
}

// Tries both sides of the limit for vehicle 1, which costs 1000: 999 coins are one short, 1000 are
// just enough. In both cases the wallet and the purchase flag must stay as they were, since Buy
// only asks and charging is left to YES.
TEST_F(VehicleSelectionTest, BuyOpensTheConfirmationOnlyWithEnoughCoins) {
    struct Case {
        int coins;
        bool confirmation;
    };
    // The fixture's constructor runs once for the whole test, so each pass has to reset the static
    // values itself before it opens the menu again.
    for (const Case c : {Case{999, false}, Case{1000, true}}) {
        SCOPED_TRACE(c.coins);
        Playerselection::PlayerIndex = 0;
        // Cleared so that the 0 expected with 999 coins means that Buy handed no price to the
        // popup, not that an earlier one was overwritten.
        buyPopUP::PlayerCost = 0;
        openSelection(c.coins);
        press("Next");
        // Set to a value other than the one expected below, so that the change can be put down to
        // Buy.
        MainMenuScreens::currentScreen = MainMenuScreens::playerSelectionMenu;
        press("Buy");
        // Written whichever popup opened.
        EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::UnSufficentCoinsMenu);
        EXPECT_EQ(shown(kBuyPopup), c.confirmation);
        EXPECT_EQ(shown(kShortPopup), !c.confirmation);
        EXPECT_FALSE(shown(kPanel));
        EXPECT_EQ(buyPopUP::PlayerCost, c.confirmation ? 1000 : 0);
        EXPECT_EQ(wallet(), c.coins);
        EXPECT_EQ(stored(keys::playerPurchased(1)), 0);
    }
}

// Follows a purchase to the end with a wallet that holds exactly the price: 1000 - 1000 leaves 0,
// which must be accepted. It then shows that buying a vehicle and choosing it for the levels are
// separate steps.
TEST_F(VehicleSelectionTest, YesChargesTheExactPriceAndSelectKeepsTheStoredVehicle) {
    openSelection(1000);
    press("Next");
    press("Buy");
    tap(std::string(kBuyPopup) + "/Frame/YES");
    // The amount lives in three places, the store, the TotalCoins object and the label on the
    // canvas, and a purchase has to bring all of them to 0.
    EXPECT_EQ(wallet(), 0);
    EXPECT_EQ(TotalCoins::Static->totalCoins, 0);
    EXPECT_EQ(label("Canvas/Coins"), "0");
    EXPECT_EQ(stored(keys::playerPurchased(1)), 1);
    EXPECT_FALSE(shown(kBuyPopup));
    EXPECT_TRUE(shown(kPanel));
    EXPECT_TRUE(selectShown());
    EXPECT_FALSE(buyShown());
    // The information is not refreshed by the purchase.
    EXPECT_EQ(price(), "1000 ");

    // Select at once goes on with whatever was stored before.
    press("Select");
    EXPECT_FALSE(shown(kPanel));
    EXPECT_TRUE(shown("Canvas/LevelSelection"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::LevelSelectionMenu);
    // Still vehicle 0: neither YES nor Select writes the index. It is written when browsing brings
    // up an owned vehicle, as the last lines of this test show.
    EXPECT_EQ(stored(keys::VehicleIndex), 0);

    // Select has hidden the panel, so it is switched on again to go on browsing. Next and Previous
    // lead away from vehicle 1 and back to it, and this time it is displayed as owned, which
    // refreshes the price line and stores index 1.
    object(kPanel).setActive(true);
    press("Next");
    press("Previous");
    EXPECT_EQ(price(), "UnLocked ");
    EXPECT_EQ(stored(keys::VehicleIndex), 1);
}

TEST_F(VehicleSelectionTest, TheBoughtVehicleIsOnDiskBeforeTheFrameEnds) {
    openSelection(1000);
    press("Next");
    press("Buy");
    // The handler is called directly instead of through a tap, so that the reading below comes
    // before the frame is finished.
    object(kBuyPopup).getComponent<buyPopUP>()->OnButtonClick("YES");
    // Read back through a second connection before the end-of-frame flush.
    Log quiet(false);
    // A separate store on the same file sees what has been written to disk, not what kit.store may
    // still hold back.
    SettingsStore disk(quiet);
    disk.open(kit.store.file(), SettingsStore::Access::ReadOnly);
    EXPECT_EQ(readSetting(disk, keys::playerPurchased(1)), 1);
    EXPECT_EQ(wallet(), 0);
}

// Leaves both popups by their refusing button, first with enough coins and then with too few.
// Either way the panel must return with the same vehicle still for sale.
TEST_F(VehicleSelectionTest, NoAndOkBringTheSelectionBackWithNothingCharged) {
    openSelection(3000);
    press("Next");
    press("Buy");
    tap(std::string(kBuyPopup) + "/Frame/NO");
    EXPECT_FALSE(shown(kBuyPopup));
    EXPECT_TRUE(shown(kPanel));
    EXPECT_EQ(wallet(), 3000);
    EXPECT_EQ(stored(keys::playerPurchased(1)), 0);
    EXPECT_TRUE(buyShown());

    writeSetting(kit.store, keys::TotalCoins, 10);
    // The line above changed the store behind the menu's back; this makes TotalCoins take over the
    // 10 coins, so that Buy finds too few for a price of 1000.
    TotalCoins::Static->UpdateCoins();
    press("Buy");
    ASSERT_TRUE(shown(kShortPopup));
    tap(std::string(kShortPopup) + "/Frame/ok");
    EXPECT_FALSE(shown(kShortPopup));
    EXPECT_TRUE(shown(kPanel));
    EXPECT_EQ(wallet(), 10);
}

// Calls the handlers directly, so that texts other than those of the shipped buttons can be tried.
// The spellings differ from popup to popup: "YES" and "NO" for buying, "ok" for the selection's
// shortage and "Ok" for the menu's, so the answer of one popup must leave another open.
TEST_F(VehicleSelectionTest, PopupsAnswerOnlyTheirOwnSpelling) {
    openSelection(0);
    auto& buy = *object(kBuyPopup).getComponent<buyPopUP>();
    auto& shortOfCoins = *object(kShortPopup).getComponent<UnsufficentCoinsForPlayerselection>();
    auto& menuShort = *object("Canvas/UnsufficentCoins").getComponent<UnsufficentCoinsMenu>();
    object(kBuyPopup).setActive(true);
    object(kShortPopup).setActive(true);
    object("Canvas/UnsufficentCoins").setActive(true);
    for (const char* other : {"yes", "Yes", "no", "", "Buy"}) {
        buy.OnButtonClick(other);
    }
    for (const char* other : {"OK", "Ok", ""}) {
        shortOfCoins.OnButtonClick(other);
    }
    for (const char* other : {"OK", "ok", ""}) {
        menuShort.OnButtonClick(other);
    }
    EXPECT_TRUE(shown(kBuyPopup));
    EXPECT_TRUE(shown(kShortPopup));
    EXPECT_TRUE(shown("Canvas/UnsufficentCoins"));
    // Vehicle 0 is on show here, so a "yes" taken for "YES" would have left its mark under this
    // key.
    EXPECT_EQ(stored(keys::playerPurchased(0)), 0);

    menuShort.OnButtonClick("Ok");
    EXPECT_FALSE(shown("Canvas/UnsufficentCoins"));
    EXPECT_TRUE(shown("Canvas/Store"));
}

TEST_F(VehicleSelectionTest, VehiclesBeyondTheModelsFollowTheTable) {
    openSelection(6000);
    Playerselection& s = selection();
    // Vehicle 5 is shown at 7000 but costs 6000.
    Playerselection::PlayerIndex = 5;
    // The buttons go round the three models and do not reach vehicle 5, so the index is set by
    // hand and the panel told to show it.
    s.showcarINFO();
    EXPECT_EQ(name(), " TRUCK  ::  150km/h");
    EXPECT_EQ(price(), "7000 ");
    press("Buy");
    ASSERT_TRUE(shown(kBuyPopup));
    // The 6000 coins in the wallet cover the cost but not the 7000 on display. The confirmation
    // therefore opens only if Buy goes by the cost.
    EXPECT_EQ(buyPopUP::PlayerCost, 6000);
    tap(std::string(kBuyPopup) + "/Frame/YES");
    EXPECT_EQ(wallet(), 0);
    EXPECT_EQ(stored(keys::playerPurchased(5)), 1);

    // An owned vehicle 3-5 is shown as unlocked but is not stored for the levels.
    writeSetting(kit.store, keys::VehicleIndex, 2);
    s.showcarINFO();
    EXPECT_EQ(price(), "UnLocked ");
    EXPECT_TRUE(selectShown());
    // Index 2 was stored beforehand, so that a write of 5 would show here.
    EXPECT_EQ(stored(keys::VehicleIndex), 2);

    // Past the table nothing changes and Buy does nothing.
    Playerselection::PlayerIndex = 6;
    s.showcarINFO();
    // Index 6 is the first one past the table, which ends at 5. The line still reads as vehicle 5
    // left it, because showcarINFO wrote nothing new.
    EXPECT_EQ(price(), "UnLocked ");
    // Called directly because the panel was left showing Select, which takes the place of the Buy
    // button.
    s.OnButtonClick("Buy");
    EXPECT_FALSE(shown(kBuyPopup));
    EXPECT_FALSE(shown(kShortPopup));
}

TEST_F(VehicleSelectionTest, BackReturnsToTheMainMenu) {
    openSelection(0);
    // Starts from another screen than the one expected, so that the last check shows that Back
    // wrote it.
    MainMenuScreens::currentScreen = MainMenuScreens::playerSelectionMenu;
    press("Back");
    EXPECT_FALSE(shown(kPanel));
    EXPECT_TRUE(shown("Canvas/MainMenu"));
    EXPECT_EQ(MainMenuScreens::currentScreen, MainMenuScreens::mainmenu);
}

// Vehicle 2 is not owned and the wallet is empty, yet its colour is stored. The buttons count from
// 1 and the stored colours from 0, so Colour3 stores 2, under the key of the vehicle on show.
TEST_F(VehicleSelectionTest, PaintingStoresTheColourOfTheVehicleOnShowOwnedOrNot) {
    openSelection(0);
    press("Next");
    press("Next");
    ASSERT_EQ(Playerselection::PlayerIndex, 2);
    tap(std::string(kPanel) + "/Colours/Colour3");
    EXPECT_EQ(stored(keys::material(2)), 2);
    EXPECT_EQ(stored(keys::material(0)), 0);
    const PaintScript& paint = *object(kPanel).getComponent<PaintScript>();
    const MeshRenderer& body = *object("PlayerMeshes/Vehicle2/Body").getComponent<MeshRenderer>();
    // carMat is indexed by vehicle and cusMat by colour, so this is colour 2 of vehicle 2.
    EXPECT_EQ(body.material(), paint.carMat[2].cusMat[2]);
    // Makes sure that the vehicle's first colour looks different; with two equal entries the check
    // above would prove nothing.
    EXPECT_NE(body.material(), paint.carMat[2].cusMat[0]);

    // A colour number the vehicle has no entry for paints and stores nothing.
    object(kPanel).getComponent<PaintScript>()->setPaint(5);
    EXPECT_EQ(stored(keys::material(2)), 2);
    EXPECT_EQ(body.material(), paint.carMat[2].cusMat[2]);
}

// The shipped level's vehicles wear the colour stored for the vehicle the level spawns.
class LevelPaintTest : public ::testing::Test {
protected:
    // Takes the name of a car in the level, such as "Car2" for vehicle index 2, and gives the
    // renderer of its body.
    const MeshRenderer& body(const std::string& car) {
        GameObject* o = kit.find(car + "/Visuals/CarBody");
        EXPECT_NE(o, nullptr);
        return *o->getComponent<MeshRenderer>();
    }
    testing::LevelTestKit kit;
};

TEST_F(LevelPaintTest, TheSpawnedVehicleTakesItsStoredColour) {
    // Both settings are stored before the level starts, since the start decides which car is
    // spawned.
    writeSetting(kit.store, keys::VehicleIndex, 2);
    writeSetting(kit.store, keys::material(2), 2);
    ASSERT_EQ(kit.start("TestLevel"), "");
    // The chosen vehicle is switched on by the level's controller and starts the frame after.
    kit.frames(2);
    const GameObject* car = kit.find("Car2/Visuals/CarBody");
    ASSERT_NE(car, nullptr);
    const auto* paint = car->getComponent<SetCarMeterial>();
    ASSERT_NE(paint, nullptr);
    // The list has to be long enough before entry 2 is used below, so this check ends the test if
    // it is not.
    ASSERT_EQ(paint->carMat.size(), 5u);
    EXPECT_EQ(body("Car2").material(), paint->carMat[2]);
}

TEST_F(LevelPaintTest, AStoredColourOutsideTheListKeepsTheBodysLook) {
    writeSetting(kit.store, keys::material(0), 9);
    ASSERT_EQ(kit.start("TestLevel"), "");
    // A copy of the look before the two frames in which a stored colour would be put on. Colour 9
    // lies outside the car's list, so the body must still match it afterwards.
    const Material before = body("Car0").material();
    kit.frames(2);
    EXPECT_EQ(body("Car0").material(), before);
}

}  // namespace
}  // namespace cr::garagetest
