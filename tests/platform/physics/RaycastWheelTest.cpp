/*
 * Checks ray queries against shapes of known size, then the wheels that carry the kit's car. The
 * ray tests query the world without a single step, so a collider has to be found as soon as it is
 * built. The wheel tests stand the car on a plane, run steps so that the wheels update, and read
 * contact, suspension travel and pose from them. Expected values follow from the geometry set up
 * in the test.
 */
#include "PhysicsTestKit.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace cr::test {
namespace {

class RaycastTest : public PhysicsTest {};

TEST_F(RaycastTest, ARayFromInsideABodyIgnoresTheCaster) {
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0);
    GameObject& crate = box("Crate", {0, 3, 0}, {1, 1, 1}, 1);
    RaycastFilter filter;
    filter.ignoreBody = crate.getComponent<RigidBody>();
    // The ray starts at the crate's centre, 3 above the origin, and the floor's top is at -0.5 +
    // 0.5 = 0, so the distance is 3 once the crate is passed over.
    auto hit = world.raycast(crate.transform().position(), {0, -1, 0}, 10, filter);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), &floor);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    EXPECT_GT(hit->normal.y, 0.99f);
    // The floor was built with mass 0, so there is no body to report.
    EXPECT_EQ(hit->rigidBody, nullptr);

    RaycastFilter byObject;
    byObject.ignoreObject = &crate;
    // The direction has length 2 here: a ray need not be given a unit vector.
    auto again = world.raycast(Ray{{0, 3, 0}, {0, -2, 0}}, 10, byObject);
    ASSERT_TRUE(again);
    EXPECT_EQ(&again->gameObject(), &floor);
}

TEST_F(RaycastTest, TriggersAndFarGroundAreSkippedUnlessAsked) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0);
    // The gate fills heights 1.5 to 2.5, between the ray's start at 5 and the floor's top at 0, so
    // it is met first when triggers count.
    GameObject& gate = box("Gate", {0, 2, 0}, {4, 1, 4}, 0, true);
    auto plain = world.raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->gameObject().name(), "Floor");
    RaycastFilter withTriggers;
    withTriggers.hitTriggers = true;
    auto seen = world.raycast({0, 5, 0}, {0, -1, 0}, 10, withTriggers);
    ASSERT_TRUE(seen);
    EXPECT_EQ(&seen->gameObject(), &gate);
    // The floor is 5 below the start, so a reach of 4.9 ends just short of it.
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 4.9f));
    // A zero direction points nowhere and must give no hit rather than a bad one.
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, 0, 0}, 10));
}

TEST_F(RaycastTest, RaysFindTheRightPartOfACompoundBody) {
    GameObject& root = scene().createObject("Truck");
    root.addComponent<RigidBody>().setKinematic(true);
    GameObject& cab = scene().createObject("Cab", &root);
    cab.transform().setLocalPosition({0, 0, 2});
    cab.addComponent<BoxCollider>();
    GameObject& bed = scene().createObject("Bed", &root);
    bed.transform().setLocalPosition({0, 0, -2});
    bed.addComponent<BoxCollider>();
    auto hitCab = world.raycast({0, 5, 2}, {0, -1, 0});
    auto hitBed = world.raycast({0, 5, -2}, {0, -1, 0});
    ASSERT_TRUE(hitCab && hitBed);
    // A hit names the child whose collider was struck, while its rigidBody is the one on the
    // shared root.
    EXPECT_EQ(&hitCab->gameObject(), &cab);
    EXPECT_EQ(&hitBed->gameObject(), &bed);
    EXPECT_EQ(hitBed->rigidBody, root.getComponent<RigidBody>());
}

TEST_F(RaycastTest, GroundShapesStandWhereTheirObjectsSay) {
    struct Case {
        const char* name;
        void (*build)(GameObject&);
        Vec3 probe;
        // World height of the expected hit, with the object itself at y = 1. For the slope, three
        // rows over a depth of 8 lie 4 apart, so z = 2 is halfway between heights 0 and 1: 0.5 * 2
        // = 1 above the object, 2 in all.
        float groundHeight;
    };
    const Case cases[] = {
        {"plane", [](GameObject& g) { g.addComponent<PlaneCollider>(); }, {3, 10, 3}, 1.0f},
        {"mesh",
         [](GameObject& g) {
             // Two triangles make a 10 by 10 square. The index order matters: the edges of 0, 2, 1
             // give a normal towards +y, facing the ray that comes from above.
             g.addComponent<MeshCollider>().setMesh(
                 {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
         },
         {3, 10, 3},
         1.0f},
        {"terrain slope",
         [](GameObject& g) {
             // Rises from 0 at z = 0 to 4 at z = 8 (heights times size.y = 2).
             g.addComponent<TerrainCollider>().setHeights({0, 0, 0, 1, 1, 1, 2, 2, 2}, 3, 3,
                                                          {8, 2, 8});
         },
         {4, 10, 2},
         1.0f + 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& g = scene().createObject("Terrain");
        g.transform().setPosition({0, 1, 0});
        c.build(g);
        auto hit = world.raycast(c.probe, {0, -1, 0}, 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(&hit->gameObject(), &g);
        EXPECT_NEAR(hit->point.y, c.groundHeight, 1e-3f);
        // The cases share one place, so a finished shape must be out of the way before the next
        // ray.
        g.setActive(false);
    }
}

class WheelTest : public PhysicsTest {};

TEST_F(WheelTest, WheelsReportGroundWhileDownAndNothingInTheAir) {
    GameObject& floor = ground("Terrain");
    GameObject& vehicle = car({0, 0.3f, 0});
    steps(50);
    WheelCollider& fl = wheel(vehicle, "FL");
    ASSERT_TRUE(fl.isGrounded());
    WheelHit hit;
    ASSERT_TRUE(fl.getGroundHit(hit));
    EXPECT_EQ(&hit.collider->gameObject(), &floor);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // The car weighs 1200 * 9.81 = 11772 N, an even share of which is 2943 N; the bound leaves
    // room for uneven loading.
    EXPECT_GT(hit.force, 2000.0f);  // about a quarter of the car's weight
    // Travel of 1 is a fully extended spring, as the airborne check below shows, so a loaded wheel
    // must lie strictly between the ends.
    EXPECT_GT(fl.suspensionTravel(), 0.0f);
    EXPECT_LT(fl.suspensionTravel(), 1.0f);
    Vec3 centre;
    Quat turn;
    fl.getWorldPose(centre, turn);
    // The ground is at height 0, so a wheel standing on it has its centre one radius up.
    EXPECT_NEAR(centre.y, fl.radius, 0.01f);

    vehicle.getComponent<RigidBody>()->setPosition({0, 20, 0});
    // One step is enough for the wheels to lose their contact after the jump.
    steps(1);
    for (const char* name : {"FL", "FR", "RL", "RR"}) {
        EXPECT_FALSE(wheel(vehicle, name).isGrounded()) << name;
    }
    EXPECT_FALSE(fl.getGroundHit(hit));
    EXPECT_EQ(fl.suspensionTravel(), 1.0f);
}

TEST_F(WheelTest, ADisabledWheelNeitherCarriesNorReportsGround) {
    ground("Terrain");
    GameObject& vehicle = car({0, 0.3f, 0});
    steps(50);
    for (const char* name : {"FL", "FR", "RL", "RR"}) {
        wheel(vehicle, name).setEnabled(false);
    }
    // The shell's underside is 0.25 above the root, so once it rests on the ground the root ends
    // up near -0.25.
    steps(50);
    EXPECT_FALSE(wheel(vehicle, "FL").isGrounded());
    // Without its springs the car sits on its shell.
    EXPECT_LT(vehicle.transform().position().y, 0.0f);
}

TEST_F(WheelTest, SteeredWheelsTurnTheWheelPose) {
    ground("Terrain");
    GameObject& vehicle = car({0, 0.3f, 0});
    WheelCollider& fl = wheel(vehicle, "FL");
    vehicle.getComponent<VehicleController>()->setSteer(1);  // 30 degrees, full lock
    steps(1);
    EXPECT_EQ(fl.steerAngle, 30.0f);
    Vec3 centre;
    Quat turn;
    fl.getWorldPose(centre, turn);
    // Turned by 30 degrees, the forward vector has x = sin 30 = 0.5, and the plus sign means a
    // positive steer goes right.
    EXPECT_NEAR((turn * Vec3::forward()).x, 0.5f, 0.01f);
}

}  // namespace
}  // namespace cr::test
