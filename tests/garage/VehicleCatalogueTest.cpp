// One table of vehicles behind the vehicle selection and the showroom: both show each vehicle
// alike, open on the first vehicle's own lines, and every level carries the table's vehicles
// at the top speeds it gives (the drive to that speed is in level/VehicleHandlingTest).
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/GameController.h"
#include "garage/GarageScene.h"
#include "garage/Playerselection.h"
#include "garage/VehicleCatalogue.h"
#include "garage/carSelection.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/TextMesh.h"

namespace cr::garagetest {
namespace {

TEST(VehicleCatalogue, TheSelectionAndTheShowroomShowEachVehicleAlike) {
    struct Case {
        const char* selectionName;
        const char* selectionPrice;
        const char* heading;
        const char* speed;
        const char* price;
        int cost;
    };
    const Case cases[] = {
        {" JET  ::  126km/h", "FREE ", "MODEL : JET", "Top speed : 126 kmh", "PRice  :    FREE ",
         0},
        {" EAGLE  ::  135km/h", "1000 ", "MODEL : EAGLE", "Top speed : 135 kmh",
         "PRice  :     1000 ", 1000},
        {" HUNTER  ::  144km/h", "3000 ", "MODEL : HUNTER", "Top speed : 144 kmh",
         "PRice  :     3000 ", 3000},
        {" RACER-X  ::  162km/h", "4000 ", "MODEL : RACER-X", "Top speed : 162 kmh",
         "PRice  :     4000 ", 4000},
        {" F1-BIKE  ::  180km/h", "5000 ", "MODEL : F1-BIKE", "Top speed : 180 kmh",
         "PRice  :     5000 ", 5000},
        // Shown at 7000, charged 6000, in both places.
        {" TRUCK  ::  150km/h", "7000 ", "MODEL : TRUCK", "Top speed : 150 kmh",
         "PRice  :     7000 ", 6000},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kCatalogueSize));
    for (int n = 0; n < kCatalogueSize; ++n) {
        SCOPED_TRACE(n);
        const Case& c = cases[n];
        const std::optional<SelectionVehicle> selection = selectionVehicle(n);
        const std::optional<ShowroomVehicle> showroom = showroomVehicle(n);
        ASSERT_TRUE(selection && showroom);
        EXPECT_EQ(selection->name, c.selectionName);
        EXPECT_EQ(selection->price, c.selectionPrice);
        EXPECT_EQ(selection->cost, c.cost);
        EXPECT_EQ(showroom->heading, c.heading);
        EXPECT_EQ(showroom->speed, c.speed);
        EXPECT_EQ(showroom->price, c.price);
        EXPECT_EQ(showroom->cost, c.cost);
    }
    for (int n : {-1, kCatalogueSize}) {
        EXPECT_FALSE(selectionVehicle(n)) << n;
        EXPECT_FALSE(showroomVehicle(n)) << n;
        EXPECT_EQ(catalogueVehicle(n), nullptr) << n;
    }
}

class CatalogueScreens : public GarageScene {
protected:
    CatalogueScreens() {
        Playerselection::PlayerIndex = 0;
        carSelection::carIndex = 0;
    }
    std::string world(const std::string& path) {
        return object(path).getComponent<TextMesh>()->text;
    }
};

// Until the first Next or Previous both screens show what their scene files hold: that must
// be vehicle 0's lines.
TEST_F(CatalogueScreens, BothOpenOnTheFirstVehiclesOwnLines) {
    open("MainMenu");
    EXPECT_EQ(label("Canvas/PlayerSelection/Info/Name"), selectionVehicle(0)->name);
    EXPECT_EQ(label("Canvas/PlayerSelection/Info/Price"), selectionVehicle(0)->price);
    open("CarShowroom");
    EXPECT_EQ(world("Showroom/Heading"), showroomVehicle(0)->heading);
    EXPECT_EQ(world("Showroom/Speed"), showroomVehicle(0)->speed);
    EXPECT_EQ(world("Showroom/Price"), showroomVehicle(0)->price);
}

// Levels spawn car n for "VehicleIndex" n: each one driven by the vehicle controller must be
// the table's vehicle n, its top speed the one the menus show. (A level on the game's own car
// controller drives one car whatever was chosen.)
TEST(VehicleCatalogue, EveryLevelCarriesTheTablesVehiclesAtTheTopSpeedsItShows) {
    testing::LevelTestKit kit;
    const BuildList list = testing::shippedBuildList();
    int levels = 0;
    for (const BuildEntry& entry : list.entries()) {
        if (!entry.level) {
            continue;
        }
        SCOPED_TRACE(entry.name);
        ASSERT_EQ(kit.start(entry.name), "");
        const GameController* controller = kit.scene().findObjectOfType<GameController>(true);
        ASSERT_NE(controller, nullptr);
        int driven = 0;
        for (std::size_t n = 0; n < controller->cars.size(); ++n) {
            const GameObject* car = controller->cars[n].get();
            ASSERT_NE(car, nullptr) << n;
            const VehicleController* physics = car->getComponent<VehicleController>();
            if (physics == nullptr) {
                continue;
            }
            ++driven;
            const CatalogueVehicle* shown = catalogueVehicle(static_cast<int>(n));
            ASSERT_NE(shown, nullptr) << n;
            EXPECT_EQ(std::lround(physics->topSpeed * 3.6f), shown->topSpeedKmh) << n;
        }
        EXPECT_TRUE(driven == 0 || driven == 3) << driven << " of the three vehicles";
        ++levels;
    }
    EXPECT_GT(levels, 0);
}

}  // namespace
}  // namespace cr::garagetest
