/*
 * Checks which contact callbacks a physics step delivers, to whom and in what order, as objects
 * meet, rest, move and leave the world. Most tests build a small scene, attach probes that write
 * each callback as a line of text into a shared log, step the world and compare the lines. Because
 * several probes write into one log, the position of a line also shows who heard first. The later
 * tests cover sleeping bodies, colliders moved through their transforms and layer masks, where a
 * stale contact or position would show up as a missing or extra line.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>

#include "PhysicsTestKit.h"

namespace cr::test {
namespace {

using ::testing::ElementsAre;

// Only whole lines count, so a stay is never taken for an enter between the same two objects.
int count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

// Adds nothing to the shared fixture; the separate name groups these tests in a suite of their
// own.
class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, TriggerReportsEnterStayExitOnceEachInPairOrder) {
    std::vector<std::string> log;
    GameObject& gate = box("Gate", {0, 5, 0}, {4, 1, 4}, 0, true);
    GameObject& falling = ball("Ball", {0, 8, 0}, 0.25f, 1);
    probe(gate, log);
    probe(falling, log);
    // At 0.02 seconds a step this is three seconds, enough for the ball to fall from 8 right
    // through the slab, which spans 4.5 to 5.5.
    steps(150);

    EXPECT_EQ(count(log, "Gate trigger enter Ball"), 1);
    EXPECT_EQ(count(log, "Ball trigger enter Gate"), 1);
    EXPECT_EQ(count(log, "Gate trigger exit Ball"), 1);
    EXPECT_EQ(count(log, "Ball trigger exit Gate"), 1);
    // The number of stays depends on how long the fall through the gate takes, so only a minimum
    // is checked.
    EXPECT_GE(count(log, "Gate trigger stay Ball"), 1);
    // The smaller collider id (the gate, made first) hears first; enter before stay before exit.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "Gate trigger enter Ball");
    EXPECT_EQ(log[1], "Ball trigger enter Gate");
    EXPECT_EQ(log[log.size() - 2], "Gate trigger exit Ball");
    EXPECT_EQ(log.back(), "Ball trigger exit Gate");
    // A trigger never stops what passes through it.
    EXPECT_LT(falling.transform().position().y, 4.0f);
}

TEST_F(ContactTest, ContactOrderIsTheSameOnEveryRun) {
    // Each call builds its own world and engine, so the two runs share no objects and an order
    // that hung on memory addresses could differ between them.
    auto run = [] {
        Log log(false);
        // Locals are destroyed in reverse order, so the world outlives the engine it is provided
        // to.
        PhysicsWorld world;
        Engine engine(log);
        engine.provide(world);
        std::vector<std::string> heard;
        Scene& s = engine.scene();
        GameObject& g = s.createObject("Ground");
        g.addComponent<PlaneCollider>();
        for (int i = 0; i < 6; ++i) {
            GameObject& b = s.createObject("Box" + std::to_string(i));
            // Even boxes stand at x 0 and odd ones at 0.3, rising from y 1 to 6.5 in steps of 1.1.
            // The boxes land on each other off centre, which gives many contacts whose order could
            // vary.
            b.transform().setPosition({0.3f * static_cast<float>(i % 2), 1.0f + 1.1f * i, 0});
            b.addComponent<RigidBody>();
            b.addComponent<BoxCollider>();
            b.addComponent<ContactProbe>().sink = &heard;
        }
        for (int i = 0; i < 120; ++i) {
            engine.tick(Time::kStepSeconds);
        }
        return heard;
    };
    std::vector<std::string> first = run();
    // Two empty logs would also be equal, so the comparison needs proof that plenty was heard.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, run());
}

TEST_F(ContactTest, CollisionCarriesContactPointsSeenFromEachSide) {
    std::vector<std::string> log;
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10}, 0);
    GameObject& crate = box("Crate", {0, 1, 0}, {1, 1, 1}, 5);
    auto& floorProbe = probe(floor, log);
    auto& crateProbe = probe(crate, log);
    steps(60);

    EXPECT_EQ(count(log, "Crate collision enter Floor"), 1);
    EXPECT_EQ(count(log, "Floor collision enter Crate"), 1);
    ASSERT_FALSE(crateProbe.collisions.empty());
    const Collision& hit = crateProbe.collisions.front();
    // Each side is told about the other: the crate's record names the floor, which has no rigid
    // body because it was made with mass 0.
    EXPECT_EQ(hit.gameObject, &floor);
    EXPECT_EQ(hit.rigidBody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& p : hit.contacts) {
        // The floor's centre is at -0.5 and it is 1 high, so its top, where the contact must lie,
        // is at 0. The crate reaches 0.5 to each side, which gives the 0.55 limit on x with a
        // little slack.
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_GT(p.normal.y, 0.99f);  // away from the floor, towards the crate
        EXPECT_LE(std::abs(p.point.x), 0.55f);
    }
    // The velocity is the other object's minus one's own: a still floor minus a crate moving down
    // gives a positive y.
    EXPECT_GT(hit.relativeVelocity.y, 0.0f) << "seen from the falling crate, the floor comes up";
    ASSERT_FALSE(floorProbe.collisions.empty());
    EXPECT_EQ(floorProbe.collisions.front().rigidBody, crate.getComponent<RigidBody>());
    // The same contact has its normal turned round for the floor, so a listener can always read it
    // as pointing from the other object to itself.
    EXPECT_LT(floorProbe.collisions.front().contacts.front().normal.y, -0.99f);
}

TEST_F(ContactTest, ContactsReachTheColliderObjectAndTheBodyObject) {
    std::vector<std::string> log;
    ground("Ground");
    GameObject& root = scene().createObject("Vehicle");
    root.transform().setPosition({0, 1, 0});
    root.addComponent<RigidBody>();
    // The collider sits on the child and the rigid body on the parent, so one contact has two
    // different objects to report to.
    GameObject& shell = scene().createObject("Shell", &root);
    shell.addComponent<BoxCollider>();
    probe(root, log);
    probe(shell, log);
    steps(60);
    // The collider's own object first, then the body's object; the ground has no listener.
    EXPECT_EQ(count(log, "Shell collision enter Ground"), 1);
    EXPECT_EQ(count(log, "Vehicle collision enter Ground"), 1);
    auto shellAt = std::find(log.begin(), log.end(), "Shell collision enter Ground");
    auto rootAt = std::find(log.begin(), log.end(), "Vehicle collision enter Ground");
    EXPECT_LT(shellAt, rootAt);
}

TEST_F(ContactTest, SolidContactsNeedADynamicBody) {
    std::vector<std::string> log;
    GameObject& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10}, 0);
    GameObject& resting = box("Parked", {0, 0.5f, 0}, {1, 1, 1}, 1);
    // The parked box spans 0 to 1 and the floor's top is at 0, so they do touch; the silence comes
    // from neither of them being dynamic.
    resting.getComponent<RigidBody>()->setKinematic(true);
    probe(floor, log);
    probe(resting, log);
    steps(10);
    // The streamed text is evaluated only when the check fails, and then the log has a first line
    // to show.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(ContactTest, AKinematicBodyMovedThroughAStaticTriggerEntersAndLeavesIt) {
    std::vector<std::string> log;
    GameObject& gate = box("Gate", {0, 1, 0}, {2, 2, 2}, 0, true);
    GameObject& held = box("Held", {-5, 1, 0}, {1, 1, 1}, 1);
    RigidBody& body = *held.getComponent<RigidBody>();
    body.setKinematic(true);
    probe(gate, log);
    for (int i = 1; i <= 50; ++i) {
        // The box goes from -4.8 to 5 in steps of 0.2. With half widths of 1 and 0.5 the two
        // overlap while x is between -1.5 and 1.5, so a step is far too short to jump the gate.
        // Stepping after each move lets the world see every position.
        body.movePosition({-5.0f + 0.2f * static_cast<float>(i), 1, 0});
        steps(1);
    }
    EXPECT_EQ(count(log, "Gate trigger enter Held"), 1);
    EXPECT_EQ(count(log, "Gate trigger exit Held"), 1);
}

TEST_F(ContactTest, LeavingTheWorldDeliversExitsToWhoeverRemains) {
    struct Case {
        const char* name;
        void (*leave)(Scene&, GameObject& ball, GameObject& gate);
        std::vector<std::string> expected;
    };
    // Who hears the exit depends on what is left. An inactive or destroyed object hears nothing,
    // but disabling only the collider leaves the ball itself active, so both sides are told.
    const Case cases[] = {
        {"ball deactivated",
         [](Scene&, GameObject& b, GameObject&) { b.setActive(false); },
         {"Gate trigger exit Ball"}},
        {"ball collider disabled",
         [](Scene&, GameObject& b, GameObject&) { b.getComponent<Collider>()->setEnabled(false); },
         {"Gate trigger exit Ball", "Ball trigger exit Gate"}},
        {"gate destroyed",
         [](Scene& s, GameObject&, GameObject& g) { s.destroy(g); },
         {"Ball trigger exit Gate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log(false);
        PhysicsWorld w;
        Engine e(log);
        e.provide(w);
        std::vector<std::string> heard;
        Scene& s = e.scene();
        GameObject& gate = s.createObject("Gate");
        gate.addComponent<BoxCollider>().setTrigger(true);
        gate.addComponent<ContactProbe>().sink = &heard;
        GameObject& b = s.createObject("Ball");
        b.addComponent<RigidBody>().setUseGravity(false);
        b.addComponent<SphereCollider>();
        b.addComponent<ContactProbe>().sink = &heard;
        e.tick(Time::kStepSeconds);
        // Both objects are at the origin without gravity, so one tick gives exactly the two
        // enters. Without that starting contact there would be no exit to wait for.
        ASSERT_EQ(heard.size(), 2u);
        heard.clear();
        c.leave(s, b, gate);
        e.tick(Time::kStepSeconds);  // destruction happens at the end of a frame
        e.tick(Time::kStepSeconds);
        std::erase_if(heard, [](const std::string& line) {
            return line.find(" stay ") != std::string::npos;  // from the frame before a destroy
        });
        EXPECT_EQ(heard, c.expected);
        // The pair must also be gone from the world's own list, not just reported as ended.
        EXPECT_TRUE(w.touchingPairs().empty());
    }
}

// A listener that switches off the trigger it just entered, the way a checkpoint is passed.
class SwitchOffOnEnter : public Behaviour {
public:
    // Has to be set before the first contact, since the callbacks write through it without a
    // check.
    std::vector<std::string>* sink = nullptr;
    void onTriggerEnter(Collider& other) override {
        sink->push_back("enter " + other.gameObject().name());
        // Runs while the world is still delivering this step's contacts, so delivery has to cope
        // with a pair that ends partway through.
        other.gameObject().setActive(false);
    }
    void onTriggerStay(Collider& other) override {
        sink->push_back("stay " + other.gameObject().name());
    }
    void onTriggerExit(Collider& other) override {
        sink->push_back("exit " + other.gameObject().name());
    }
};

TEST_F(ContactTest, ACallbackMaySwitchOffWhatItTouches) {
    std::vector<std::string> log;
    GameObject& a = box("CheckA", {0, 0, 0}, {2, 2, 2}, 0, true);
    GameObject& b = box("CheckB", {0, 0, 0}, {2, 2, 2}, 0, true);
    std::vector<std::string> gateLog;
    probe(a, gateLog);
    probe(b, gateLog);
    GameObject& runner = ball("Runner", {0, 0, 0}, 0.3f, 1);
    runner.getComponent<RigidBody>()->setUseGravity(false);
    runner.addComponent<SwitchOffOnEnter>().sink = &log;
    steps(3);
    // Both gates overlap the runner from the first step. Switching off CheckA brings its exit at
    // once, before CheckB is entered, and neither gate gets as far as a stay.
    EXPECT_THAT(log, ElementsAre("enter CheckA", "exit CheckA", "enter CheckB", "exit CheckB"));
    // The switched-off gates heard their enter and nothing after.
    EXPECT_THAT(gateLog, ElementsAre("CheckA trigger enter Runner", "CheckB trigger enter Runner"));
}

}  // namespace
}  // namespace cr::test

namespace cr::test {
namespace {

// What rests costs nothing, yet stays in contact; what a parent moves is found where it went.
TEST_F(ContactTest, ARestingCrateSleepsOnTheGroundAndKeepsReportingItsContact) {
    ground();
    GameObject& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 20);
    std::vector<std::string> heard;
    probe(crate, heard);
    steps(200);  // four seconds: at rest long enough to fall asleep
    ASSERT_TRUE(crate.getComponent<RigidBody>()->isSleeping());
    heard.clear();
    steps(100);
    EXPECT_TRUE(crate.getComponent<RigidBody>()->isSleeping()) << "the static ground woke it";
    // One stay for each of the 100 steps and nothing else: sleeping must neither end the contact
    // nor begin it again.
    EXPECT_EQ(heard, std::vector<std::string>(100, "Crate collision stay Ground"));
}

// Sleeping pairs are not looked at again: what they report must still be what Bullet holds,
// through others leaving the world (Bullet reorders its contact list) and one being woken.
TEST_F(ContactTest, SleepingCratesKeepTheirContactsThroughOthersLeavingAndWaking) {
    ground();
    std::vector<std::string> heard[3];
    ContactProbe* probes[3];
    GameObject* crates[3];
    for (int i = 0; i < 3; ++i) {
        std::string name = "Crate" + std::to_string(i);
        // The crates stand at x -3, 0 and 3 and are 1 wide, so they touch only the ground and each
        // can sleep or wake by itself.
        crates[i] = &box(name, {-3.0f + 3.0f * static_cast<float>(i), 0.5f, 0}, {1, 1, 1}, 20);
        probes[i] = &probe(*crates[i], heard[i]);
    }
    steps(200);
    for (GameObject* c : crates) {
        ASSERT_TRUE(c->getComponent<RigidBody>()->isSleeping());
    }
    // Returns a copy, so contacts saved earlier stay as they were while the probe goes on
    // recording.
    auto lastContacts = [&](int i) {
        EXPECT_FALSE(probes[i]->collisions.empty());
        return probes[i]->collisions.back().contacts;
    };
    // Values are compared exactly, with no tolerance, because the contact of a sleeping crate must
    // not be recomputed at all. The lambda returns nothing, which ASSERT needs in order to leave
    // it.
    auto expectSame = [](const std::vector<ContactPoint>& a, const std::vector<ContactPoint>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].point, b[k].point) << k;
            EXPECT_EQ(a[k].normal, b[k].normal) << k;
            EXPECT_EQ(a[k].separation, b[k].separation) << k;
        }
    };
    std::vector<ContactPoint> before1 = lastContacts(1);
    std::vector<ContactPoint> before2 = lastContacts(2);
    // One point for each corner of the crate's bottom face.
    ASSERT_EQ(before1.size(), 4u);

    scene().destroy(*crates[0]);
    for (auto& h : heard) {
        h.clear();
    }
    steps(5);
    EXPECT_EQ(heard[1], std::vector<std::string>(5, "Crate1 collision stay Ground"));
    EXPECT_EQ(heard[2], std::vector<std::string>(5, "Crate2 collision stay Ground"));
    expectSame(lastContacts(1), before1);
    expectSame(lastContacts(2), before2);

    // Moving the crate through its transform has to wake it and end its contact on the next step,
    // while its sleeping neighbour notices nothing.
    crates[1]->transform().setPosition({0, 3, 0});
    heard[1].clear();
    heard[2].clear();
    steps(1);
    EXPECT_THAT(heard[1], ElementsAre("Crate1 collision exit Ground"));
    EXPECT_THAT(heard[2], ElementsAre("Crate2 collision stay Ground"));
    steps(60);  // falls back and lands where it was lifted from
    EXPECT_EQ(heard[1][1], "Crate1 collision enter Ground");
    EXPECT_NEAR(lastContacts(1).front().point.x, 0.0f, 0.5f);
    EXPECT_NEAR(lastContacts(1).front().point.y, 0.0f, 0.05f);
    expectSame(lastContacts(2), before2);
}

// A spinning sphere keeps its bounds while it only turns; once it also moves they follow it.
TEST_F(ContactTest, ASpinningSphereTriggerMovedOntoABodyFindsIt) {
    ground();
    box("Crate", {5, 0.5f, 0}, {1, 1, 1}, 20);
    GameObject& coin = scene().createObject("Coin");
    coin.transform().setPosition({0, 0.5f, 0});
    auto& sphere = coin.addComponent<SphereCollider>();
    sphere.setRadius(0.6f);
    sphere.setTrigger(true);
    std::vector<std::string> heard;
    probe(coin, heard);
    for (int i = 0; i < 10; ++i) {
        coin.transform().rotate({0, 0, 9});
        steps(1);
    }
    // The coin's radius of 0.6 at height 0.5 dips into the ground, but neither of them has a body,
    // so nothing is reported.
    EXPECT_TRUE(heard.empty());
    coin.transform().setPosition({5, 0.5f, 0});
    for (int i = 0; i < 3; ++i) {
        // The coin turns and moves before the same step, so a shortcut that sees only the turn
        // would leave its bounds at the old place.
        coin.transform().rotate({0, 0, 9});
        steps(1);
    }
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "Coin trigger enter Crate");
}

// Statics are checked for moves from a list of their own, kept up as they come and go.
TEST_F(ContactTest, AStaticTriggerAddedOrLeftBehindByAnotherStillFollowsItsObject) {
    ground();
    box("Crate", {5, 0.5f, 0}, {1, 1, 1}, 20);
    GameObject& first = box("First", {-5, 0.5f, 0}, {1, 1, 1}, 0, true);
    std::vector<std::string> heard;
    steps(2);
    GameObject& second = box("Second", {-8, 0.5f, 0}, {1, 1, 1}, 0, true);
    probe(second, heard);
    steps(2);
    // First was added before Second, so removing it changes the list while Second is still on it.
    scene().destroy(first);
    steps(2);
    EXPECT_TRUE(heard.empty());
    // Only the transform is moved; the collider has to be brought along by the next step for the
    // crate to be found.
    second.transform().setPosition({5, 0.5f, 0});
    steps(3);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "Second trigger enter Crate");
}

TEST_F(ContactTest, AStaticColliderMovedThroughItsParentIsWhereItsObjectNowIs) {
    GameObject& stand = scene().createObject("Stand");
    GameObject& shelf = box("Shelf", {0, 1, 0}, {2, 0.2f, 2}, 0);
    shelf.setParent(&stand);
    steps(1);
    ASSERT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10));
    // Only the parent moves. The shelf's own local position stays the same, so comparing that
    // alone would miss the change.
    stand.transform().setPosition({10, 0, 0});
    steps(1);
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 10)) << "still at the old place";
    auto hit = world.raycast({10, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), &shelf);
    // The shelf is centred at 1 and 0.2 thick, so a ray from above meets its top at 1.1.
    EXPECT_NEAR(hit->point.y, 1.1f, 1e-4f);
}

// A body with a solid part and a riding trigger, over a standing trigger: the pair of
// triggers meets only when their layers do; the solid part touches either way.
TEST(ContactLayers, TriggersOnLayersKeptApartNeverTouch) {
    constexpr std::uint32_t kAll = 0xFFFFFFFFu;
    struct Case {
        const char* name;
        std::uint32_t sensorMeets, coinMeets;
        std::vector<std::string> expected;
    };
    // The sensor is on layer 1 and the coin on layer 2, and each mask has one bit per layer it
    // accepts. In the last case the sensor accepts layer 2 but the coin refuses layer 1, and that
    // single refusal is enough to keep them apart.
    for (const Case& c : {
             Case{"same layer",
                  kAll,
                  kAll,
                  {"Coin trigger enter Ball", "Coin trigger enter Sensor"}},
             Case{"apart", kAll & ~(1u << 2), kAll & ~(1u << 1), {"Coin trigger enter Ball"}},
             Case{"apart on one side only", kAll, kAll & ~(1u << 1), {"Coin trigger enter Ball"}},
         }) {
        SCOPED_TRACE(c.name);
        Log log(false);
        PhysicsWorld w;
        Engine e(log);
        e.provide(w);
        std::vector<std::string> heard;
        Scene& s = e.scene();
        GameObject& coin = s.createObject("Coin");
        coin.setCollisionLayer(2, c.coinMeets);
        coin.addComponent<SphereCollider>().setTrigger(true);
        coin.addComponent<ContactProbe>().sink = &heard;
        GameObject& ball = s.createObject("Ball");
        ball.addComponent<RigidBody>().setUseGravity(false);
        ball.addComponent<SphereCollider>();
        // As a child of the ball, the sensor rides on the ball's rigid body; that is what lets two
        // triggers report each other here.
        GameObject& sensor = s.createObject("Sensor", &ball);
        sensor.setCollisionLayer(1, c.sensorMeets);
        sensor.addComponent<BoxCollider>().setTrigger(true);
        e.tick(Time::kStepSeconds);
        // Only who met the coin matters, not the order, so the lines are sorted to match the
        // alphabetical expected lists.
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, c.expected);
    }
}

}  // namespace
}  // namespace cr::test
