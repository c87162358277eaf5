// The visible wheels follow the simulated ones and leave the simulation alone.
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/VehicleKit.h"
#include "vehicle/WheelVisual.h"

namespace cr::test {
namespace {

class WheelVisualTest : public VehicleTest {
protected:
    // A tyre object under the car's root, as the vehicle prefab has them.
    GameObject& visual(GameObject& car, const char* wheelName) {
        GameObject& o = scene().createObject(std::string("Tyre") + wheelName, &car);
        o.addComponent<WheelVisual>().wheel = &wheel(car, wheelName);
        return o;
    }
};

TEST_F(WheelVisualTest, TakesTheWheelsPoseWithSteeringAndSpin) {
    ground("Terrain");
    GameObject& vehicle = car({0, 0.3f, 0});
    GameObject& front = visual(vehicle, "FL");
    GameObject& rear = visual(vehicle, "RR");
    auto* controller = vehicle.getComponent<VehicleController>();
    controller->setSteer(0.5f);
    controller->setThrottle(1);
    steps(60);

    for (GameObject* tyre : {&front, &rear}) {
        const WheelCollider& w = *tyre->getComponent<WheelVisual>()->wheel.get();
        Vec3 centre;
        Quat turn;
        w.getWorldPose(centre, turn);
        EXPECT_NEAR(distance(tyre->transform().position(), centre), 0, 1e-4f) << tyre->name();
        EXPECT_NEAR(angleBetween(tyre->transform().rotation(), turn), 0, 0.05f) << tyre->name();
        // Resting on its spring: below the suspension top, above its full reach.
        Vec3 top = w.transform().position();
        float drop = dot(top - centre, w.transform().up());
        EXPECT_GT(drop, 0.0f);
        EXPECT_LT(drop, w.suspensionDistance);
        EXPECT_GT(std::abs(w.rpm()), 10.0f);  // rolling
    }
    // The front tyre is steered 15 degrees from the car's heading; the rear one is not.
    Vec3 carRight = vehicle.transform().right();
    EXPECT_NEAR(dot(front.transform().right(), carRight), std::cos(15 * kDegToRad), 0.01f);
    EXPECT_NEAR(dot(rear.transform().right(), carRight), 1.0f, 0.01f);
}

TEST_F(WheelVisualTest, WithoutAWheelItStaysPut) {
    GameObject& o = scene().createObject("Tyre");
    o.transform().setPosition({1, 2, 3});
    o.addComponent<WheelVisual>();
    steps(3);
    EXPECT_EQ(o.transform().position(), (Vec3{1, 2, 3}));
}

// Two identical worlds, one with visible wheels: the cars must drive bit for bit the same.
TEST(WheelVisualDeterminism, VisibleWheelsDoNotChangeTheDrive) {
    struct Rig : VehicleKit {
        Vec3 drive(bool withVisuals) {
            ground("Terrain");
            GameObject& vehicle = car({0, 0.3f, 0});
            if (withVisuals) {
                for (const char* name : {"FL", "FR", "RL", "RR"}) {
                    GameObject& o = scene().createObject(std::string("Tyre") + name, &vehicle);
                    o.addComponent<WheelVisual>().wheel = &wheel(vehicle, name);
                }
            }
            auto* controller = vehicle.getComponent<VehicleController>();
            controller->setThrottle(1);
            controller->setSteer(-0.7f);
            steps(150);
            return vehicle.transform().position();
        }
    };
    Vec3 plain = Rig().drive(false);
    Vec3 shown = Rig().drive(true);
    EXPECT_EQ(plain, shown);
    EXPECT_GT(plain.length(), 5.0f);  // it did drive
}

}  // namespace
}  // namespace cr::test
