#pragma once
// The vehicle components on the game's own services (the component kit), with the physics
// tests' builders for bodies, ground and the default car, and frames of one physics step.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestKit.h"
#include "support/ComponentKit.h"

namespace cr::test {

class VehicleKit : public testing::ComponentKit, public PhysicsBuilders<VehicleKit> {
public:
    VehicleKit() { frameSeconds = Time::kStepSeconds; }

    Scene& scene() { return engine.scene(); }
    void steps(int count) { frames(count); }

    PhysicsWorld& world = physics;
};

class VehicleTest : public ::testing::Test, public VehicleKit {};

}  // namespace cr::test
