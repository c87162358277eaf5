/*
 * Loads a whole scene from the content folder through the component registry and the scene loader,
 * then checks that its car, terrain, checkpoint, traffic and speedometer work together. SetUp
 * registers the component types first, hands the loaded scene to the engine and runs 50 steps so
 * the car can settle. The tests then set the throttle or switch an object off, advance the physics
 * by steps, and read positions, component fields and the trigger lines that a probe collects.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/SceneLoader.h"
#include "vehicle/MoveCarScript.h"
#include "vehicle/SpeedoMeter.h"
#include "vehicle/VehicleComponents.h"
#include "vehicle/VehicleKit.h"

namespace cr::test {
namespace {

class PhysicsSceneTest : public VehicleTest {
protected:
    ComponentRegistry registry;
    GameObject* car0 = nullptr;

    void SetUp() override {
        registerPhysicsComponents(registry);
        registerVehicleComponents(registry);
        registerRenderComponents(registry);  // the vehicle prefab draws its body and tyres
        SceneLoader loader(registry, CR_CONTENT_DIR);
        SceneLoadResult loaded =
            loader.loadFile(engine, "scenes/physics_test.json", "PhysicsTest", -1);
        // Checked before the move below, which leaves loaded.scene empty; a fatal failure in SetUp
        // also keeps the test body from running with car0 still null.
        ASSERT_TRUE(loaded.scene) << loaded.error;
        engine.setScene(std::move(loaded.scene));
        car0 = scene().find("Car0");
        ASSERT_NE(car0, nullptr);
        steps(50);
    }
    VehicleController& controller() { return *car0->getComponent<VehicleController>(); }
};

TEST_F(PhysicsSceneTest, TheCarRestsOnTheTerrainOnFourWheels) {
    for (const char* name : {"FL", "FR", "RL", "RR"}) {
        WheelHit hit;
        ASSERT_TRUE(wheel(*car0, name).getGroundHit(hit)) << name;
        EXPECT_EQ(hit.collider->gameObject().name(), "Terrain");
    }
    EXPECT_NE(scene().find("Terrain")->getComponent<TerrainCollider>(), nullptr);
    EXPECT_NEAR(car0->transform().up().y, 1.0f, 1e-3f);
    GameObject* player = scene().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getComponent<Collider>()->attachedRigidBody(),
              car0->getComponent<RigidBody>());
}

TEST_F(PhysicsSceneTest, DrivingThroughACheckpointEntersAndLeavesItOnce) {
    std::vector<std::string> heard;
    GameObject* cp0 = scene().find("Route/cp0");
    ASSERT_NE(cp0, nullptr);
    probe(*cp0, heard);
    controller().setThrottle(1);
    steps(400);
    auto count = [&](const std::string& line) {
        return std::count(heard.begin(), heard.end(), line);
    };
    EXPECT_EQ(count("cp0 trigger enter Body"), 1);
    EXPECT_EQ(count("cp0 trigger exit Body"), 1);
    EXPECT_EQ(count("cp0 trigger enter StartPoint"), 1);
    EXPECT_GT(car0->transform().position().z, 40.0f);
    EXPECT_NEAR(car0->transform().position().x, 0.0f, 0.5f) << "the car drives straight";
}

TEST_F(PhysicsSceneTest, SwitchingOffACheckpointWithTheCarInsideReportsItsExits) {
    std::vector<std::string> heard;
    probe(*car0, heard);  // the body's object hears for both of the car's colliders
    controller().setThrottle(1);
    GameObject* cp0 = scene().find("Route/cp0");
    int guard = 0;
    // Steps until both of the car's colliders are inside, as each adds one enter line. The guard
    // ends the wait after 400 steps, and the assertion below then reports the failure instead of
    // the loop hanging.
    while (std::count(heard.begin(), heard.end(), "Car0 trigger enter cp0") < 2 && guard++ < 400) {
        steps(1);
    }
    ASSERT_EQ(std::count(heard.begin(), heard.end(), "Car0 trigger enter cp0"), 2);
    heard.clear();
    cp0->setActive(false);  // as the route does once a checkpoint is passed
    // The exits must be there as soon as setActive returns, before another step runs; the count
    // after five more steps shows that they are not reported a second time.
    EXPECT_EQ(heard, (std::vector<std::string>{"Car0 trigger exit cp0", "Car0 trigger exit cp0"}));
    steps(5);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Car0 trigger exit cp0"), 2);

    RaycastFilter self;
    // The ray starts just above the car's own position and points down, so without this filter the
    // car itself could be the first hit.
    self.ignoreBody = car0->getComponent<RigidBody>();
    auto below = world.raycast(car0->transform().position() + Vec3{0, 1, 0}, {0, -1, 0}, 5, self);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->gameObject().name(), "Terrain");
}

TEST_F(PhysicsSceneTest, TrafficFollowsItsWaypointsAndTheSpeedoFollowsTheCar) {
    GameObject* traffic = scene().find("TrafficCar0");
    ASSERT_NE(traffic, nullptr);
    auto& mover = *traffic->getComponent<MoveCarScript>();
    Vec3 before = traffic->transform().position();
    steps(50);
    EXPECT_TRUE(mover.isMove) << "the sensor must not sit on the ground";
    EXPECT_GT(traffic->transform().position().z, before.z + 5);
    EXPECT_EQ(mover.currentPath, 1);

    controller().setThrottle(1);
    steps(100);
    auto& speedo = *scene().find("Speedo")->getComponent<SpeedoMeter>();
    EXPECT_GT(speedo.carGoingspeed, 3.0f);
    float needleZ = scene().find("HUD/Needle")->transform().eulerAngles().z;
    // The needle turns by minus two degrees per unit of speed and the angle is read back between 0
    // and 360: a speed of 10 turns it by -20, which reads as 340.
    EXPECT_NEAR(needleZ, 360.0f - speedo.carGoingspeed * 2, 0.05f);
}

}  // namespace
}  // namespace cr::test
