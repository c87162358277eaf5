// Every level of the game driven to its finish by a plain driver on the keyboard, as a player
// new to the level would drive it: no barrier touched, no chance lost, every checkpoint passed,
// the next level unlocked. The driver's time is the level's length as a player feels it.
//
// CR_DRIVE_OUT=folder keeps each drive as <scene>.json there, for the game to replay:
//   checkpoint-rush --headless --scene 2 --input folder/Meadow\ Lane.json --frames N
//       --screenshot shot.png
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelDetails.h"
#include "gameplay/LevelFailedScript.h"
#include "gameplay/WaterScript.h"
#include "level/GameLevels.h"
#include "level/LevelTestKit.h"
#include "level/RouteDriver.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/world/Road.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "vehicle/Car.h"
#include "vehicle/MoveCarScript.h"
#include "vehicle/VehicleStandardInput.h"

namespace cr {
namespace {

using testing::GameLevel;

class LevelRoutes : public ::testing::TestWithParam<GameLevel> {
protected:
    void SetUp() override {
        // The button flags are class-wide and outlive levels; a drive starts with them up.
        VehicleStandardInput::isLeft = VehicleStandardInput::isRigh = false;
        VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
    }

    // Runs the level's opening: until the chosen vehicle's controls are on (a level on the
    // game's own car drives from the start).
    void openLevel(testing::LevelTestKit& kit) {
        kit.frame();
        const GameController* game = GameController::Static.get();
        ASSERT_NE(game, nullptr);
        if (!game->holdsControls()) {
            return;
        }
        const GameObject* controls = game->control[static_cast<std::size_t>(game->carIndex)].get();
        ASSERT_NE(controls, nullptr);
        for (int i = 0; i < 60 * 30 && !controls->activeInHierarchy(); ++i) {
            kit.frame();
        }
        ASSERT_TRUE(controls->activeInHierarchy());
    }

    static void keep(const std::string& scene, const Timeline& timeline) {
        const char* folder = std::getenv("CR_DRIVE_OUT");
        if (folder == nullptr || *folder == '\0') {
            return;
        }
        std::ofstream(std::filesystem::path(folder) / (scene + ".json"))
            << formatTimeline(timeline);
    }
};

TEST_P(LevelRoutes, APlainDriverFinishesItWithEveryChanceLeft) {
    const GameLevel& c = GetParam();
    testing::LevelTestKit kit;
    writeSetting(kit.store, keys::VehicleIndex, 0);
    ASSERT_EQ(kit.start(c.scene), "");
    openLevel(kit);
    const std::size_t number = static_cast<std::size_t>(kit.scenes.currentIndex() - 1);
    const auto* details = kit.find("Level")->getComponent<LevelDetails>();
    EXPECT_EQ(kit.find("Canvas/HUD/Opening/Card/Title")->getComponent<Text>()->text,
              std::to_string(number) + " \u00B7 " + details->levelName);
    const double opened = kit.engine.time().levelTime();

    testing::RouteDriver driver(kit);
    ASSERT_TRUE(driver.begin());
    const bool finished = driver.driveFor(c.seconds);
    keep(c.scene, driver.timeline());
    RecordProperty("driveSeconds", std::to_string(kit.engine.time().levelTime() - opened));
    ASSERT_TRUE(finished) << "stuck at " << driver.along() << " m along the road";

    EXPECT_EQ(Ace_IngameUiControl::Static->chancesCount, 5) << "a barrier or an edge touched";
    const Road& road = *kit.scene().findObjectOfType<Road>(true);
    const int checkpoints = static_cast<int>(road.checkpoints.size());
    if (kit.scene().findObjectOfType<Car>(true) != nullptr) {
        EXPECT_EQ(Car::checkPointCount, checkpoints);
    } else {
        EXPECT_EQ(GlobalVariable::cpNo, checkpoints - 1);
        EXPECT_TRUE(GlobalVariable::levelComp);
    }
    EXPECT_FALSE(GlobalVariable::levelFailed);
    kit.frames(2);
    EXPECT_EQ(readSetting(kit.store, keys::Unlock), kit.scenes.currentIndex() + 1);
}

// Each traffic car of a level keeps driving its loop: in each half minute every one goes on to
// another waypoint (a car whose sensor sat on a wall, or that ran into one at a turn, would
// stand for good).
TEST_P(LevelRoutes, ItsTrafficDrivesRoundItsLoops) {
    const GameLevel& c = GetParam();
    testing::LevelTestKit kit;
    ASSERT_EQ(kit.start(c.scene), "");
    kit.frame();
    std::vector<std::pair<Handle<MoveCarScript>, int>> cars;
    for (MoveCarScript* car : kit.scene().findObjectsOfType<MoveCarScript>()) {
        cars.emplace_back(car, car->currentPath);
    }
    ASSERT_EQ(!cars.empty(), c.traffic);
    for (int round = 1; round <= 3; ++round) {
        std::vector<bool> advanced(cars.size(), false);
        for (int frame = 0; frame < 30 * 60; ++frame) {
            kit.frame();
            for (std::size_t i = 0; i < cars.size(); ++i) {
                auto& [car, last] = cars[i];
                ASSERT_NE(car.get(), nullptr);
                advanced[i] = advanced[i] || car->currentPath != last;
                last = car->currentPath;
            }
        }
        for (std::size_t i = 0; i < cars.size(); ++i) {
            EXPECT_TRUE(advanced[i]) << cars[i].first->gameObject().path() << ", round " << round;
        }
    }
}

// What every level holds: a route of 5 to 15 checkpoints and a finish, a fail trigger, the
// road's barriers and the wall behind the start (objects named "Bounds..."), the world's edge
// on four sides, and the three vehicle numbers.
TEST_P(LevelRoutes, ItHasARouteFailTriggersBoundsAndTheWorldsEdge) {
    const GameLevel& c = GetParam();
    testing::LevelTestKit kit;
    ASSERT_EQ(kit.start(c.scene), "");
    const auto* details = kit.find("Level")->getComponent<LevelDetails>();
    ASSERT_NE(details->route.get(), nullptr);
    const int checkpoints = details->route->childCount();
    EXPECT_GE(checkpoints, 5);
    EXPECT_LE(checkpoints, 15);
    EXPECT_NE(details->finish.get(), nullptr);
    EXPECT_FALSE(details->levelName.empty());
    EXPECT_FALSE(kit.scene().findObjectsOfType<LevelFailedScript>(true).empty());
    EXPECT_EQ(kit.scene().findAllWithTag("WorldBounds").size(), 4u);
    EXPECT_NE(kit.find("BoundsStart"), nullptr);
    EXPECT_NE(kit.find("Road/BoundsLeft0"), nullptr);
    EXPECT_NE(kit.find("Road/BoundsRight0"), nullptr);
    const GameController* game = kit.scene().findObjectOfType<GameController>(true);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->cars.size(), 3u);
    EXPECT_EQ(game->recoveryPoints().size(), static_cast<std::size_t>(checkpoints) + 1);
}

// Across the game: two levels on the game's own car, water in four, traffic in three.
TEST(LevelKinds, TwoOnTheGamesOwnCarWaterInFourTrafficInThree) {
    int onCar = 0, withWater = 0, withTraffic = 0;
    for (const GameLevel& level : testing::gameLevels()) {
        testing::LevelTestKit kit;
        ASSERT_EQ(kit.start(level.scene), "");
        onCar += kit.scene().findObjectOfType<Car>(true) != nullptr ? 1 : 0;
        withWater += kit.scene().findObjectOfType<WaterScript>(true) != nullptr ? 1 : 0;
        withTraffic += kit.scene().findObjectOfType<MoveCarScript>(true) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(testing::gameLevels().size(), 10u);
    EXPECT_EQ(onCar, 2);
    EXPECT_EQ(withWater, 4);
    EXPECT_EQ(withTraffic, 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRoutes, ::testing::ValuesIn(testing::gameLevels()),
                         [](const ::testing::TestParamInfo<GameLevel>& info) {
                             return std::string(info.param.test);
                         });

}  // namespace
}  // namespace cr
