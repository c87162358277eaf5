/*
 * Checks how a RigidBody answers to forces, gravity, constraints, the kinematic state and direct
 * changes of its transform. Most tests use the kit's fixture: they build one or two objects,
 * change a body, run steps and compare with values worked out for the 0.02 s step. The last test
 * makes its own engines instead, because it replays one scene from scratch in several variants and
 * compares every pose exactly.
 */
#include "PhysicsTestKit.h"

namespace cr::test {
namespace {

class RigidBodyTest : public PhysicsTest {};

TEST_F(RigidBodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expectedChange;  // for a push of 10 on a 2 kg body over one 0.02 s step
    };
    // Force gives 10 / 2 * 0.02 = 0.1, Acceleration leaves out the mass and gives 0.2, Impulse
    // leaves out the step and gives 5, and VelocityChange leaves out both and gives 10.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& o = box("Crate", {0, 10, 0}, {1, 1, 1}, 2);
        RigidBody& body = *o.getComponent<RigidBody>();
        body.setUseGravity(false);
        body.addForce({10, 0, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(body.velocity().x, c.expectedChange, 1e-4f);
        steps(1);  // a force lasts one step; the velocity it gave stays
        EXPECT_NEAR(body.velocity().x, c.expectedChange, 1e-4f);
        // The next crate is built at the same spot, so this one is removed and a step run before
        // it appears.
        scene().destroy(o);
        steps(1);
    }
}

TEST_F(RigidBodyTest, ForceAtAPointOffTheCentreAlsoTurnsTheBody) {
    GameObject& o = box("Plank", {0, 10, 0}, {2, 0.2f, 0.2f}, 1);
    RigidBody& body = *o.getComponent<RigidBody>();
    body.setUseGravity(false);
    // The point is 1 along x from the centre, so the torque is (1, 0, 0) x (0, 0, 10) = (0, -10,
    // 0).
    body.addForceAtPosition({0, 0, 10}, {1, 10, 0}, ForceMode::Impulse);
    steps(1);
    // The linear part is the same as for a push through the centre: 10 on 1 kg gives 10 m/s.
    EXPECT_NEAR(body.velocity().z, 10.0f, 1e-3f);
    EXPECT_LT(body.angularVelocity().y, -1.0f);  // pushing +z at +x spins it about -y
}

TEST_F(RigidBodyTest, KinematicBodyHoldsStillAndCarriesWhatLandsOnIt) {
    GameObject& shelf = box("Shelf", {0, 5, 0}, {4, 0.5f, 4}, 10);
    RigidBody& body = *shelf.getComponent<RigidBody>();
    body.setKinematic(true);
    GameObject& crate = box("Crate", {0, 6.5f, 0}, {1, 1, 1}, 1);
    steps(100);
    EXPECT_EQ(shelf.transform().position(), (Vec3{0, 5, 0}));
    // The shelf's top is at 5 + 0.25, and the crate's centre half its height above that: 5.75.
    EXPECT_NEAR(crate.transform().position().y, 5.75f, 0.05f);
    // On a dynamic body of 10 kg this would give 100 m/s; a kinematic one must not move at all,
    // hence the exact comparison.
    body.addForce({0, 1000, 0}, ForceMode::Impulse);
    steps(5);
    EXPECT_EQ(shelf.transform().position(), (Vec3{0, 5, 0}));
    // Moved by the game: the body follows and the crate falls to the new height.
    shelf.transform().setPosition({0, 3, 0});
    // Two seconds are plenty for the drop of 2 units. The shelf's top is now at 3.25, which puts
    // the crate at 3.75.
    steps(100);
    EXPECT_NEAR(crate.transform().position().y, 3.75f, 0.05f);
}

TEST_F(RigidBodyTest, LeavingTheKinematicStateFallsFromRest) {
    GameObject& o = box("Crate", {0, 10, 0}, {1, 1, 1}, 1);
    RigidBody& body = *o.getComponent<RigidBody>();
    // Lets the crate reach about 9.81 * 0.2 = 2 m/s, so that there is a speed to lose on becoming
    // kinematic.
    steps(10);
    body.setKinematic(true);
    steps(10);
    EXPECT_EQ(body.velocity(), Vec3{});
    float heldAt = o.transform().position().y;
    body.setKinematic(false);
    steps(1);
    // One step of gravity from rest gives about -0.2 m/s. Had the earlier fall been remembered, it
    // would be near -2.2.
    EXPECT_NEAR(body.velocity().y, -9.81f * 0.02f, 1e-3f);
    EXPECT_LT(o.transform().position().y, heldAt);
}

TEST_F(RigidBodyTest, FreezeFlagsHoldTheirAxes) {
    GameObject& o = box("Crate", {0, 10, 0}, {1, 1, 1}, 1);
    RigidBody& body = *o.getComponent<RigidBody>();
    body.setConstraints(Freeze::PositionY | Freeze::Rotation);
    // Only the x part may act: 1 m/s over 50 steps of 0.02 s is 1 unit. The y part, and gravity,
    // which stays on, must be held by PositionY.
    body.setVelocity({1, 5, 0});
    // Without Freeze::Rotation this would set the crate spinning about z.
    body.addTorque({0, 0, 50}, ForceMode::Impulse);
    steps(50);
    EXPECT_NEAR(o.transform().position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(o.transform().position().x, 1.0f, 0.01f);
    EXPECT_NEAR(angleBetween(o.transform().rotation(), Quat::identity()), 0.0f, 0.01f);
    body.setConstraints(Freeze::All);
    // The crate was still sliding along x, so an unchanged position shows that Freeze::All stops
    // motion already under way.
    Vec3 at = o.transform().position();
    steps(20);
    EXPECT_EQ(o.transform().position(), at);
}

TEST_F(RigidBodyTest, CentreOfMassBelowTheMiddleKeepsABodyUpright) {
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0);
    (void)floor;
    // The post's foot starts 0.01 above the floor, whose top is at 0.
    GameObject& tall = box("Post", {0, 1.01f, 0}, {0.5f, 2, 0.5f}, 1);
    RigidBody& body = *tall.getComponent<RigidBody>();
    // Puts the centre of mass 0.1 above the foot. With a half width of 0.25 the post tips over
    // only beyond atan(0.25 / 0.1), about 68 degrees; with the centre in the middle the limit
    // would be about 14, and the 20 degree tilt below would topple it.
    body.setCenterOfMass({0, -0.9f, 0});
    tall.transform().setRotation(Quat::euler(0, 0, 20));
    steps(200);
    EXPECT_LT(angleBetween(tall.transform().rotation(), Quat::identity()), 5.0f);
}

TEST_F(RigidBodyTest, SettingTheTransformTeleportsAndKeepsTheVelocity) {
    GameObject& o = box("Crate", {0, 10, 0}, {1, 1, 1}, 1);
    RigidBody& body = *o.getComponent<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({2, 0, 0});
    steps(1);
    o.transform().setPosition({50, 10, 0});
    steps(1);
    // The body goes on from the new place at its old speed: 50 + 2 * 0.02 = 50.04.
    EXPECT_NEAR(o.transform().position().x, 50.04f, 1e-3f);
    EXPECT_NEAR(body.velocity().x, 2.0f, 1e-4f);
    // The transform must show the new rotation at once, as no step runs before the check.
    body.setRotation(Quat::euler(0, 90, 0));
    EXPECT_NEAR(angleBetween(o.transform().rotation(), Quat::euler(0, 90, 0)), 0.0f, 0.01f);
}

TEST_F(RigidBodyTest, ACopiedBodyIsIndependent) {
    GameObject& o = box("Crate", {0, 10, 0}, {1, 1, 1}, 3);
    steps(5);
    GameObject& copy = scene().instantiate(o);
    copy.transform().setPosition({5, 10, 0});
    steps(1);
    RigidBody& copied = *copy.getComponent<RigidBody>();
    EXPECT_EQ(copied.mass(), 3.0f);
    // Ids tell colliders apart, so a copy that kept the original's would be taken for the same
    // collider.
    EXPECT_NE(copy.getComponent<Collider>()->id(), o.getComponent<Collider>()->id());
    EXPECT_LT(copied.velocity().y, 0.0f);
    // The copy was put back at height 10 after the original had already fallen for five steps.
    EXPECT_GT(copy.transform().position().y, o.transform().position().y);
}

// Resting bodies far off (asleep on the ground, two of them one on the other) and still
// colliders without a body (some made before the stack, some after, one a wall the stack
// leans on in both runs) must change nothing for bodies that tumble and stack elsewhere:
// every pose, every step, to the bit.
TEST(SleepingBodiesAside, ChangeNothingForATumblingStackElsewhere) {
    struct Pose {
        Vec3 position;
        Quat rotation;
        // Compares the floats exactly, with no tolerance, since the smallest difference would
        // count as a failure here.
        bool operator==(const Pose&) const = default;
    };
    // Runs one whole simulation in an engine of its own and returns the stack's poses, five per
    // step for 200 steps. The flags add objects far from the stack and change nothing else.
    auto tumble = [](bool cratesAside, bool stillAside) {
        Log log{false};
        PhysicsWorld world;
        Engine engine{log};
        engine.provide(world);
        Scene& scene = engine.scene();
        scene.createObject("Ground").addComponent<PlaneCollider>();
        // The turn grows with the height, so the stacked boxes start askew to one another and do
        // not simply settle flat.
        auto body = [&](const std::string& name, Vec3 position, float mass) -> GameObject& {
            GameObject& o = scene.createObject(name);
            o.transform().setPosition(position);
            o.transform().setRotation(Quat::angleAxis(0.2f * position.y, {0.3f, 1, 0.1f}));
            o.addComponent<RigidBody>().setMass(mass);
            o.addComponent<BoxCollider>();
            return o;
        };
        auto still = [&](const std::string& name, Vec3 position, Vec3 size) {
            GameObject& o = scene.createObject(name);
            o.transform().setPosition(position);
            o.addComponent<BoxCollider>().setSize(size);
        };
        // Stands in every variant and is made before the optional objects, so it belongs to the
        // baseline as well.
        still("Wall", {-0.8f, 2, 0}, {0.2f, 4, 4});
        if (stillAside) {
            for (int i = 0; i < 6; ++i) {
                still("Post" + std::to_string(i), {-30.0f, 1, 3.0f * static_cast<float>(i)},
                      {1, 2, 1});
            }
        }
        std::vector<GameObject*> aside;
        if (cratesAside) {
            for (int i = 0; i < 8; ++i) {
                aside.push_back(&body("Crate" + std::to_string(i),
                                      {30.0f + 2.5f * static_cast<float>(i), 0.5f, 0}, 20));
            }
            aside.push_back(&body("Crate on top", {30, 1.5f, 0}, 20));
        }
        // Five seconds for the crates to come to rest. It runs without crates too, so that the
        // stack is added after the same number of steps in every variant.
        for (int i = 0; i < 250; ++i) {
            engine.tick(Time::kStepSeconds);
        }
        // Guards the premise: with a crate still awake, the comparison would say nothing about
        // sleeping bodies.
        for (GameObject* crate : aside) {
            EXPECT_TRUE(crate->getComponent<RigidBody>()->isSleeping()) << crate->name();
        }
        // This collider joins a world that has already been stepped, unlike the posts above, but
        // still comes before the stack.
        if (stillAside) {
            still("Late post", {-30, 1, -3}, {1, 2, 1});
        }
        std::vector<GameObject*> stack;
        for (int k = 0; k < 5; ++k) {
            float up = static_cast<float>(k);
            // Each box sits 0.15 further along x and 1.1 higher than the one before, so box 4
            // starts at x = 0.6, y = 5.
            stack.push_back(&body("Box" + std::to_string(k), {0.15f * up, 0.6f + 1.1f * up, 0}, 5));
        }
        std::vector<Pose> poses;
        for (int i = 0; i < 200; ++i) {
            engine.tick(Time::kStepSeconds);
            for (GameObject* o : stack) {
                poses.push_back({o->transform().position(), o->transform().rotation()});
            }
        }
        return poses;
    };
    const std::vector<Pose> alone = tumble(false, false);
    EXPECT_NE(alone.front().position, alone.back().position);
    // Tries crates alone, still colliders alone, then both, so a failure shows which kind
    // disturbed the stack.
    for (auto [crates, still] : {std::pair{true, false}, {false, true}, {true, true}}) {
        std::vector<Pose> beside = tumble(crates, still);
        ASSERT_EQ(alone.size(), beside.size());
        // Poses lie five to a step in stack order: index 437 is step 87, box 2. The first mismatch
        // ends the test, as later ones would merely follow from it.
        for (std::size_t i = 0; i < alone.size(); ++i) {
            ASSERT_TRUE(alone[i] == beside[i]) << "crates " << crates << ", still colliders "
                                               << still << ": step " << i / 5 << ", box " << i % 5;
        }
    }
}

}  // namespace
}  // namespace cr::test
