#pragma once
// A headless game on a small scene around the game's own car: flat ground, the sound
// controller, the in-game UI controller, the gameplay controller with three recovery points,
// the button/stick input controller and the car from its prefab, resting on the ground.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/GameController.h"
#include "level/LevelTestKit.h"
#include "platform/physics/RigidBody.h"
#include "state/GlobalVariable.h"
#include "vehicle/Car.h"
#include "vehicle/InputController.h"

namespace cr::testing {

inline std::string carSceneObjects(const std::string& extra) {
    return R"(
  {"name": "Terrain", "position": [-100, 0, -100], "components": [
    {"type": "TerrainCollider", "columns": 2, "rows": 2, "heights": [0, 0, 0, 0], "size": [200, 1, 200]}]},
  {"prefab": "prefabs/sound_controller.json"},
  {"name": "IngameUi", "components": [
    {"type": "Ace_IngameUiControl", "nitrousEnergy": 1, "nitrousReduceCount": 100}]},
  {"name": "RecoveryPoints", "children": [
    {"name": "rp0", "position": [0, 1.2, 0]},
    {"name": "rp1", "position": [0, 1.2, 20]},
    {"name": "rp2", "position": [5, 1.2, 40], "rotation": [0, 45, 0]}]},
  {"name": "GameController", "components": [{"type": "GameController",
    "checkPoints": ["#RecoveryPoints/rp0", "#RecoveryPoints/rp1", "#RecoveryPoints/rp2"],
    "cars": ["#Car"]}]},
  {"name": "Controls", "components": [{"type": "InputController"}]},
  {"name": "Spark", "position": [0, -30, 0], "components": [{"type": "ParticleSystem"}]},
  {"prefab": "prefabs/car_vehicle.json", "name": "Car", "position": [0, 0.6, 0],
   "overrides": {"": {"CarRayControl": {"hitParticleTemplate": "#Spark"}}}})" +
           (extra.empty() ? "" : ",\n" + extra);
}

class CarScene : public ::testing::Test {
protected:
    // Loads the scene without running a frame, so a test may add to it before it starts.
    void load(const std::string& extra = "") {
        Car::checkPointCount = 0;
        GlobalVariable::reset();
        Ace_IngameUiControl::ismenuactive = false;
        auto result =
            kit.loader.loadText(kit.engine, "{\"objects\": [" + carSceneObjects(extra) + "]}",
                                "car.json", "CarTest", 3);
        ASSERT_EQ(result.error, "");
        kit.engine.setScene(std::move(result.scene));
        car = kit.find("Car");
        ASSERT_NE(car, nullptr);
        control = car->getComponent<Car>();
        body = car->getComponent<RigidBody>();
    }
    // Loads and lets the car settle on its wheels.
    void settle(const std::string& extra = "") {
        load(extra);
        kit.runSeconds(1.5);
        ASSERT_TRUE(control->wheelColliders[0]->isGrounded());
        ASSERT_NE(InputController::Static.get(), nullptr);
    }
    InputController& input() { return *InputController::Static.get(); }
    Ace_IngameUiControl& ui() { return *Ace_IngameUiControl::Static.get(); }
    float heading() { return car->transform().eulerAngles().y; }
    // Sets the commands a step reads, and the body moving forward at `speed`.
    void command(float steer, float throttle, float speed, bool boost = false) {
        input().HorizontalAxis = steer;
        input().VerticalAxis = throttle;
        input().isbooster = boost;
        body->setVelocity(car->transform().forward() * speed);
    }

    LevelTestKit kit;
    GameObject* car = nullptr;
    Car* control = nullptr;
    RigidBody* body = nullptr;
};

// A contact as physics reports it: only the other side's object matters to the car.
inline Collision contactWith(GameObject& other) {
    Collision c;
    c.gameObject = &other;
    return c;
}

}  // namespace cr::testing
