// The three player vehicles on flat ground, driven through their own buttons: each reaches the
// top speed that the menus show for it and passes 100 km/h when docs/vehicles.md says, and
// that document's handling table holds what the level prefabs do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "garage/VehicleCatalogue.h"
#include "level/LevelTestKit.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/AntiRollWheels.h"
#include "vehicle/VehicleStandardInput.h"

#ifndef CR_DOCS_DIR
// A build can set the folder itself. Without that the path is relative, so the tests must run from
// the directory that holds docs.
#define CR_DOCS_DIR "docs"
#endif

namespace cr {
namespace {

// 100 km/h is therefore about 27.8 m/s.
constexpr float kKmhPerMetrePerSecond = 3.6f;

struct Trial {
    float topKmh = 0;      // the highest forward speed while accelerate is held
    // Stays at -1 if 100 km/h is never reached, which prints as "-0.02" seconds and so cannot
    // match a real time in the table.
    int framesTo100 = -1;  // from a standstill to 100 km/h, in frames of 1/60 s
};

// In vehicle order, as the columns of the document's table.
constexpr const char* kPrefabs[] = {"prefabs/level_vehicle.json",
                                    "prefabs/level_vehicle_muscle.json",
                                    "prefabs/level_vehicle_rally.json"};

// The handling table of docs/vehicles.md: each row's label and its cells, one per vehicle.
std::map<std::string, std::vector<std::string>> handlingTable() {
    std::ifstream in(std::filesystem::path(CR_DOCS_DIR) / "vehicles.md");
    EXPECT_TRUE(in) << "docs/vehicles.md";
    std::map<std::string, std::vector<std::string>> rows;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        // Only this exact heading starts the table, so renaming or reordering the vehicles in the
        // document leaves the result empty and the tests fail.
        if (line.rfind("| | JET | EAGLE | HUNTER |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0) {
            continue;
        }
        // The first line without a leading bar ends the table; anything later in the document is
        // ignored.
        if (line.empty() || line[0] != '|') {
            break;
        }
        std::vector<std::string> cells;
        // The leading bar is dropped, or the first cell would be empty. "| label | 1 | 2 | 3 |"
        // gives four cells: the label, then one per vehicle.
        std::stringstream parts(line.substr(1));
        for (std::string cell; std::getline(parts, cell, '|');) {
            // Trims the spaces on both sides. A blank cell becomes empty: the first erase removes
            // it all and the second then starts at 0.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
        }
        // The label is the key and must match the tests' text exactly; if a label is repeated, its
        // last row counts.
        rows[cells.front()] = std::vector<std::string>(cells.begin() + 1, cells.end());
    }
    return rows;
}

// "0.3, 0" as numbers.
std::vector<float> numbers(const std::string& cell) {
    std::vector<float> out;
    std::stringstream in(cell);
    for (std::string part; std::getline(in, part, ',');) {
        // stof skips the space after a comma, so "0.3, 0" gives 0.3 and 0. A part that does not
        // start with a number throws, while an empty cell yields an empty list.
        out.push_back(std::stof(part));
    }
    return out;
}

// Runs each vehicle in a scene of its own, built afresh by place, and compares what it does and
// how it is set up with the document. The catalogue, kPrefabs and the table's columns share one
// vehicle order, so a single index picks the same vehicle in all three.
class VehicleHandlingTest : public ::testing::Test {
protected:
    VehicleHandlingTest() { release(); }
    ~VehicleHandlingTest() override { release(); }
    // The button flags are class-wide: every drive starts and ends with them up.
    static void release() {
        VehicleStandardInput::isLeft = VehicleStandardInput::isRigh = false;
        VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
    }

    // The vehicle alone on a flat plain, settled on its springs, then accelerate held.
    Trial drive(const std::string& prefab, double seconds) {
        Trial trial;
        VehicleController& car = place(prefab);
        VehicleStandardInput::speed = true;
        // Adding 0.5 rounds to the nearest whole frame, so 40 s is 2400 frames. f starts at 1
        // because the speed is read after the frame has run.
        for (int f = 1; f <= static_cast<int>(seconds * 60 + 0.5); ++f) {
            kit.frame();
            const float kmh = car.forwardSpeed() * kKmhPerMetrePerSecond;
            trial.topKmh = std::max(trial.topKmh, kmh);
            // Only the first crossing is kept; the negative start value marks that none has
            // happened yet.
            if (trial.framesTo100 < 0 && kmh >= 100) {
                trial.framesTo100 = f;
            }
        }
        // One test drives three vehicles in turn, so the button must be up before the next one
        // settles; the constructor and destructor do not run in between.
        release();
        return trial;
    }

    // Replaces the scene, so a reference from an earlier call must not be used after the next one.
    // The car starts at z -2500 on a plain that ends at 3000: 5500 m of road, enough for 40 s at
    // an average of 137 m/s.
    VehicleController& place(const std::string& prefab) {
        const std::string objects = R"(
  {"name": "Terrain", "position": [-3000, 0, -3000], "components": [
    {"type": "TerrainCollider", "columns": 2, "rows": 2, "heights": [0, 0, 0, 0],
     "size": [6000, 1, 6000]}]},
  {"name": "Canvas", "children": [{"name": "FailPanel", "active": false}]},
  {"prefab": ")" + prefab +
                                    R"(", "name": "Car", "active": true,
   "position": [0, 0.3, -2500]})";
        auto result = kit.loader.loadText(kit.engine, "{\"objects\": [" + objects + "]}",
                                          "flat.json", "Flat", 2);
        EXPECT_EQ(result.error, "");
        kit.engine.setScene(std::move(result.scene));
        // Lets the car drop from 0.3 m and settle on its springs, so that a timed run starts from
        // rest.
        kit.runSeconds(1.0);
        return *kit.find("Car")->getComponent<VehicleController>();
    }

    testing::LevelTestKit kit;
};

TEST_F(VehicleHandlingTest, EachReachesTheTopSpeedTheMenusShowAndPasses100WhenItsTableSays) {
    const auto table = handlingTable();
    // Checked first, since at() below would throw on a missing row.
    ASSERT_EQ(table.count("0 to 100 km/h, s"), 1u);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(kPrefabs[n]);
        const Trial t = drive(kPrefabs[n], 40);
        const CatalogueVehicle* shown = catalogueVehicle(n);
        ASSERT_NE(shown, nullptr);
        // The motor stops pushing at the top speed: what is reached is that, to the km/h.
        EXPECT_EQ(std::lround(t.topKmh), shown->topSpeedKmh);
        char seconds[16];
        // Compared as text, so the document must give exactly two decimals: 300 frames has to be
        // written 5.00, not 5.
        std::snprintf(seconds, sizeof seconds, "%.2f", t.framesTo100 / 60.0);
        EXPECT_EQ(seconds, table.at("0 to 100 km/h, s").at(n));
    }
}

TEST_F(VehicleHandlingTest, TheDocumentsTableHoldsWhatThePrefabsDo) {
    const auto table = handlingTable();
    auto cell = [&](const char* row, int n) -> std::string {
        auto it = table.find(row);
        EXPECT_NE(it, table.end()) << "no row \"" << row << "\"";
        // A missing row or a short one gives an empty cell, so the test goes on and reports every
        // other mismatch in the same run.
        return it != table.end() && n < static_cast<int>(it->second.size()) ? it->second[n] : "";
    };
    auto value = [&](const char* row, int n, std::size_t i = 0) {
        const std::vector<float> v = numbers(cell(row, n));
        // `i` picks a number from a cell that holds several. -1 stands for one that is not there,
        // so the comparison fails instead of reading past the end.
        return i < v.size() ? v[i] : -1.0f;
    };
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(kPrefabs[n]);
        const VehicleController& car = place(kPrefabs[n]);
        const RigidBody& body = *kit.find("Car")->getComponent<RigidBody>();
        const WheelCollider& fl = *kit.find("Car/Wheels/FL")->getComponent<WheelCollider>();
        const WheelCollider& fr = *kit.find("Car/Wheels/FR")->getComponent<WheelCollider>();
        const WheelCollider& rl = *kit.find("Car/Wheels/RL")->getComponent<WheelCollider>();
        const std::vector<AntiRollWheels*> antiRoll =
            kit.find("Car")->getComponents<AntiRollWheels>();
        // The anti-roll checks below index both entries, so the test stops here if there are not
        // exactly two.
        ASSERT_EQ(antiRoll.size(), 2u);

        // Most values are compared exactly, so the table must give the prefab's full number, not a
        // rounded one.
        EXPECT_EQ(value("mass, kg", n), body.mass());
        EXPECT_EQ(value("centre of mass above, ahead of the middle, m", n, 0),
                  body.centerOfMass().y);
        EXPECT_EQ(value("centre of mass above, ahead of the middle, m", n, 1),
                  body.centerOfMass().z);
        const char* driven = car.frontDrive ? (car.rearDrive ? "all four" : "front") : "rear";
        EXPECT_EQ(cell("driven wheels", n), driven);
        EXPECT_EQ(value("drive torque, N m", n), car.driveTorque);
        EXPECT_EQ(value("top speed, m/s", n), car.topSpeed);
        EXPECT_EQ(value("top speed shown, km/h", n), catalogueVehicle(n)->topSpeedKmh);
        EXPECT_EQ(value("steering lock, degrees", n), car.maxSteerAngle);
        EXPECT_EQ(value("brake torque per wheel, N m", n), car.brakeTorque);
        EXPECT_EQ(value("handbrake torque per unit, N m", n), car.handbrakeTorque);
        EXPECT_EQ(value("air drag, N per (m/s) squared", n), car.dragCoefficient);
        EXPECT_EQ(value("wheel radius, m", n), fl.radius);
        // Wheelbase and track are differences between two wheel positions, which can carry a small
        // rounding error, hence the tolerance.
        EXPECT_NEAR(value("wheelbase, m", n),
                    fl.transform().localPosition().z - rl.transform().localPosition().z, 1e-5f);
        EXPECT_NEAR(value("track, m", n),
                    fr.transform().localPosition().x - fl.transform().localPosition().x, 1e-5f);
        EXPECT_EQ(value("suspension travel, m", n), fl.suspensionDistance);
        EXPECT_EQ(value("spring, N/m", n), fl.suspensionSpring);
        EXPECT_EQ(value("damper, N s/m", n), fl.suspensionDamper);
        EXPECT_EQ(value("front grip along, across", n, 0), fl.forwardFriction);
        EXPECT_EQ(value("front grip along, across", n, 1), fl.sidewaysFriction);
        EXPECT_EQ(value("rear grip along, across", n, 0), rl.forwardFriction);
        EXPECT_EQ(value("rear grip along, across", n, 1), rl.sidewaysFriction);
        // The two components are told apart only by their order on the car: the front one must
        // come first in the prefab.
        EXPECT_EQ(value("anti-roll front, rear, N/m", n, 0), antiRoll[0]->AntiRoll);
        EXPECT_EQ(value("anti-roll front, rear, N/m", n, 1), antiRoll[1]->AntiRoll);
        // The table gives one wheel for a pair: the prefab must not differ within the pair.
        for (const char* wheel : {"FR", "RL", "RR"}) {
            // Size and suspension have one row for the whole car, so all four wheels must match
            // the front left one.
            const WheelCollider& w =
                *kit.find(std::string("Car/Wheels/") + wheel)->getComponent<WheelCollider>();
            EXPECT_EQ(w.radius, fl.radius) << wheel;
            EXPECT_EQ(w.suspensionDistance, fl.suspensionDistance) << wheel;
            EXPECT_EQ(w.suspensionSpring, fl.suspensionSpring) << wheel;
            EXPECT_EQ(w.suspensionDamper, fl.suspensionDamper) << wheel;
        }
        const WheelCollider& rr = *kit.find("Car/Wheels/RR")->getComponent<WheelCollider>();
        // Grip has separate front and rear rows, so each wheel is compared only with the other on
        // its axle.
        EXPECT_EQ(fr.forwardFriction, fl.forwardFriction);
        EXPECT_EQ(fr.sidewaysFriction, fl.sidewaysFriction);
        EXPECT_EQ(rr.forwardFriction, rl.forwardFriction);
        EXPECT_EQ(rr.sidewaysFriction, rl.sidewaysFriction);
    }
}

}  // namespace
}  // namespace cr
