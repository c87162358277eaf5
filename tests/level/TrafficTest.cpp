// Traffic stops, the gate, the doors and upright pull, impacts, visibility volumes and the
// pause key, on small scenes whose contacts come from the real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "gameplay/AllowScript.h"
#include "gameplay/CarRayControl.h"
#include "gameplay/RigidbodyPause.h"
#include "level/CarScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/MoveCarScript.h"

namespace cr {
namespace {

// Where the probes wait: more than 40 units from the sensor, gate and view volumes that the tests
// move them into.
constexpr Vec3 kParking{0, 1, -40};

// Writes a position as a JSON array; to_string gives six decimals, so kParking becomes [0.000000,
// 1.000000, -40.000000].
std::string at(Vec3 p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           "]";
}

// A floating box that the test moves into volumes.
std::string probe(const std::string& name, const std::string& more = "") {
    // Without gravity the box stays at the height a test puts it. `more` is pasted inside the
    // components array, so it must begin with a comma.
    return R"({"name": ")" + name + R"(", "position": )" + at(kParking) +
           R"(, "components": [{"type": "RigidBody", "useGravity": false},
                               {"type": "BoxCollider", "size": [1, 1, 1]})" +
           more + "]}";
}

// A traffic car held in place, with its sensor in front; `tag` is the sensor's tag.
std::string truck(const std::string& tag, bool mover = true) {
    // The mover sits on the parent and StopTraffic on the child, so the sensor has to look above
    // itself for what it holds. With `mover` false the parent has no components and there is
    // nothing to find.
    return R"({"name": "Truck", "position": [20, 0, 0], "components": [)" +
           std::string(mover ? R"({"type": "MoveCarScript"})" : "") + R"(],
      "children": [{"name": "Sensor", "tag": ")" +
           tag + R"(", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3]}, {"type": "StopTraffic"}]}]})";
}

// Builds each small scene from JSON text and moves objects straight into and out of trigger
// volumes. The physics reports an entry or exit only as frames run, so each move is followed by
// runSeconds before anything is checked.
class TrafficTest : public ::testing::Test {
protected:
    // Puts a new scene in place of the current one and runs its first frame. Objects must be
    // looked up again after each call. A failed ASSERT leaves only this method, not the test.
    void load(const std::string& objects) {
        auto result = kit.loader.loadText(kit.engine, "{\"objects\": [" + objects + "]}",
                                          "traffic.json", "Traffic", 3);
        ASSERT_EQ(result.error, "");
        kit.engine.setScene(std::move(result.scene));
        kit.frame();
    }
    // Throws on a missing path, so callers can use the reference unchecked and a wrong name fails
    // the test with that name in the message.
    GameObject& object(const std::string& path) {
        GameObject* found = kit.find(path);
        if (found == nullptr) {
            throw std::runtime_error("no object " + path);
        }
        return *found;
    }
    // Jumps to the target's centre in one step, without passing through what lies between.
    void moveTo(const std::string& mover, const std::string& target) {
        object(mover).transform().setPosition(object(target).transform().position());
    }
    void park(const std::string& mover) { object(mover).transform().setPosition(kParking); }
    MoveCarScript& truckMover() { return *object("Truck").getComponent<MoveCarScript>(); }

    testing::LevelTestKit kit;
};

TEST_F(TrafficTest, ASensorHoldsItsCarAndReleasesIt2SecondsAfterEachExit) {
    load(truck("Car") + "," + probe("Visitor"));
    moveTo("Visitor", "Truck/Sensor");
    kit.runSeconds(0.5);
    EXPECT_FALSE(truckMover().isMove);
    park("Visitor");
    kit.runSeconds(1.0);
    EXPECT_FALSE(truckMover().isMove) << "held for 2 s after the exit";
    // Taking the first exit as 0, its release is due at 2 s. The visitor is back at 1 s, the mover
    // is still held at 1.9 s, and at 2.1 s it is released although the visitor is inside again.
    moveTo("Visitor", "Truck/Sensor");  // back 1 s after leaving
    kit.runSeconds(0.9);
    EXPECT_FALSE(truckMover().isMove);
    kit.runSeconds(0.2);
    EXPECT_TRUE(truckMover().isMove) << "the first exit's release does not look again";
}

TEST_F(TrafficTest, OnlyASensorTaggedCarHoldsButEveryExitReleases) {
    load(truck("Untagged") + "," + probe("Visitor"));
    moveTo("Visitor", "Truck/Sensor");
    kit.runSeconds(0.5);
    EXPECT_TRUE(truckMover().isMove) << "the sensor's own tag is tested";
    // Cleared by hand because this sensor never held the mover: only the release on exit can set
    // it again, and 2.1 s is just past its delay.
    truckMover().isMove = false;  // held by something else
    park("Visitor");
    kit.runSeconds(2.1);
    EXPECT_TRUE(truckMover().isMove);
}

// The sensor is tagged Car, so both the entry and the release are tried with no mover to act on;
// 2.5 s is enough for the 2 s release to come due. Getting to the end without a crash is the real
// check, and the last line only confirms that the truck has no mover.
TEST_F(TrafficTest, ASensorWithoutATrafficMoverAboveItDoesNothing) {
    load(truck("Car", false) + "," + probe("Visitor"));
    moveTo("Visitor", "Truck/Sensor");
    kit.runSeconds(0.5);
    park("Visitor");
    kit.runSeconds(2.5);
    EXPECT_EQ(object("Truck").getComponent<MoveCarScript>(), nullptr);
}

TEST_F(TrafficTest, TheGateHoldsTheLatestRootArrivalASecondAfterItCame) {
    load(R"({"name": "Gate", "position": [0, 1, 10], "components": [
               {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
               {"type": "AllowScript"}]},)" +
         probe("Treerooted") + "," + probe("Stonerootless") + "," + probe("RootBeer"));
    // The gate looks for "root" in the name, in lower case: Treerooted and Stonerootless have it,
    // RootBeer does not. 1.5 s is past the one-second delay, so a hold would have shown by then.
    moveTo("RootBeer", "Gate");
    kit.runSeconds(1.5);
    EXPECT_FALSE(object("RootBeer").getComponent<RigidBody>()->isKinematic()) << "case-sensitive";

    moveTo("Treerooted", "Gate");
    // The hold comes 1 s after the entry: not yet at 0.8 s, done at 1.1 s.
    kit.runSeconds(0.8);
    EXPECT_FALSE(object("Treerooted").getComponent<RigidBody>()->isKinematic());
    kit.runSeconds(0.3);
    EXPECT_TRUE(object("Treerooted").getComponent<RigidBody>()->isKinematic());

    // Two arrivals within a second: both timed calls hold the later one.
    GameObject& first = object("Stonerootless");
    first.getComponent<RigidBody>()->setKinematic(false);
    moveTo("Stonerootless", "Gate");
    kit.runSeconds(0.1);
    // Treerooted is freed and taken out so that it can arrive a second time, after Stonerootless.
    object("Treerooted").getComponent<RigidBody>()->setKinematic(false);
    park("Treerooted");
    kit.runSeconds(0.2);
    moveTo("Treerooted", "Gate");
    kit.runSeconds(0.1);
    // The gate remembers a single object, the latest arrival. Stonerootless came at 0 s and
    // Treerooted at 0.3 s, so the calls fall due near 1.0 s and 1.3 s. Both read this field when
    // they run and so freeze Treerooted, and by 1.6 s Stonerootless is still free.
    EXPECT_EQ(object("Gate").getComponent<AllowScript>()->obj.get(), &object("Treerooted"));
    kit.runSeconds(1.2);
    EXPECT_FALSE(first.getComponent<RigidBody>()->isKinematic());
    EXPECT_TRUE(object("Treerooted").getComponent<RigidBody>()->isKinematic());
}

TEST_F(TrafficTest, AVisibilityVolumeDrawsOnlyWhatIsInsideIt) {
    load(R"({"name": "View", "position": [0, 1, 10], "components": [
               {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
               {"type": "VisibleScript"}]},)" +
         probe("Crate", R"(, {"type": "MeshRenderer", "enabled": false})") + "," + probe("Ghost"));
    // The renderer starts disabled, so finding it on after the entry is the volume's doing. Ghost
    // has no renderer at all: it goes in and out to show that the volume copes with an object that
    // has nothing to draw.
    MeshRenderer& look = *object("Crate").getComponent<MeshRenderer>();
    moveTo("Crate", "View");
    moveTo("Ghost", "View");
    kit.runSeconds(0.2);
    EXPECT_TRUE(look.enabled());
    // Switched off while the crate is inside. Coming back on without a new entry shows that the
    // volume acts for as long as the crate stays, not just when it arrives.
    look.setEnabled(false);
    kit.runSeconds(0.1);
    EXPECT_TRUE(look.enabled()) << "kept on while it stays";
    park("Crate");
    park("Ghost");
    kit.runSeconds(0.2);
    EXPECT_FALSE(look.enabled());
}

// ---- the car's doors, upright pull and impacts ------------------------------------------

class CarRayTest : public testing::CarScene {
protected:
    CarRayControl& ray() { return *car->getComponent<CarRayControl>(); }
    // Reads the animator's flag, which changes at once, not how far the doors have swung.
    bool doors() { return kit.find("Car/Doors")->getComponent<Animator>()->getBool("doorState"); }
    // Adds up both channels, so a test need not know which of them plays a sound.
    int sounds() {
        int voices = 0;
        for (const char* channel : {"Sound/Channel0", "Sound/Channel1"}) {
            voices += kit.find(channel)->getComponent<AudioSource>()->voiceCount();
        }
        return voices;
    }
    // Counts the particle systems named Spark that have no parent. Hit effects appear as such
    // objects, so the test takes a count beforehand and checks the difference.
    int effects() {
        const auto all = kit.scene().findObjectsOfType<ParticleSystem>();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [](ParticleSystem* p) {
            return p->gameObject().name() == "Spark" && p->gameObject().parent() == nullptr;
        }));
    }
    // Holds the car still `height` units above where it rests.
    void hang(float height) {
        // Kinematic, so that gravity does not pull the car down; a test that wants it to fall or
        // drive must turn this off again.
        body->setKinematic(true);
        body->setPosition(car->transform().position() + Vec3{0, height, 0});
    }
};

TEST_F(CarRayTest, DoorsOpenHighInTheAirAndClose1Point5SecondsAfterLanding) {
    settle();
    EXPECT_FALSE(doors());
    const Vec3 rest = car->transform().position();
    hang(6);
    kit.runSeconds(0.2);
    EXPECT_TRUE(ray().carInAir);
    EXPECT_TRUE(doors());
    // The car is put straight back at its resting place instead of being dropped, so landing time
    // is known and the 1.5 s can be checked from both sides, at 1.4 s and 1.6 s.
    body->setPosition(rest);
    body->setKinematic(false);
    kit.runSeconds(1.4);
    EXPECT_FALSE(ray().carInAir);
    EXPECT_TRUE(doors()) << "still open at 1.4 s";
    kit.runSeconds(0.2);
    EXPECT_FALSE(doors()) << "closed at 1.6 s";
}

TEST_F(CarRayTest, TheUprightPullIs0Point31InTheAirAnd0Point3OverGround) {
    settle();
    const Quat heading = Quat::angleAxis(30, Vec3::up());
    const Quat tilted = heading * Quat::euler(0, 0, 40);
    hang(6);
    kit.runSeconds(0.2);
    // The pull depends on whether the car is over ground, so the test first makes sure that a
    // wheel is off it.
    ASSERT_FALSE(control->wheelColliders[0]->isGrounded());
    body->setRotation(tilted);
    // Called by hand so that exactly one step of the pull is measured, with no physics in between.
    // It turns the car 0.31 of the way to upright at the same heading: a 40 degree roll becomes
    // 27.6 degrees.
    ray().update();
    EXPECT_NEAR(angleBetween(body->rotation(), slerp(tilted, heading, 0.31f)), 0, 0.05f);

    body->setKinematic(false);
    kit.runSeconds(2);  // down again
    ASSERT_FALSE(ray().carInAir);
    const Quat now = body->rotation();
    const Vec3 f = now * Vec3::forward();
    // The car may have turned while it came down, so its heading is measured again from the flat
    // part of its forward direction: (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
    const Quat upright = Quat::angleAxis(std::atan2(f.x, f.z) * kRadToDeg, Vec3::up());
    const Quat leaning = upright * Quat::euler(0, 0, 20);
    body->setRotation(leaning);
    // On the ground the step is 0.3, so the 20 degree lean becomes 14 degrees.
    ray().update();
    EXPECT_NEAR(angleBetween(body->rotation(), slerp(leaning, upright, 0.3f)), 0, 0.05f);
}

TEST_F(CarRayTest, ImpactsSoundOncePerHalfSecondAndFinishesMakeNoSparks) {
    settle(R"({"name": "Barrel", "position": [30, 0, 0]},
              {"name": "FinishPost", "position": [40, 0, 0]})");
    kit.runSeconds(1.0);  // the start sound has ended
    const int quiet = sounds();
    const int template_ = effects();
    // The impact is made by hand and passed straight to the handler, which lets the test choose
    // the number of contacts and the exact moment.
    Collision hit = testing::contactWith(*kit.find("Barrel"));
    hit.contacts.resize(2);
    hit.contacts[0].point = {1, 0.5f, 2};
    hit.contacts[1].point = {-1, 0.5f, 2};
    ray().onCollisionEnter(hit);
    // Two contacts make two effects but only one sound.
    EXPECT_EQ(sounds(), quiet + 1);
    EXPECT_EQ(effects() - template_, 2) << "one hit effect per contact point";
    const float handled = ray().lastHitSoundTime;
    kit.runSeconds(0.3);
    // Counted again, because the first impact's sound may have ended within the 0.3 s.
    const int voices = sounds();
    ray().onCollisionEnter(hit);
    EXPECT_EQ(effects() - template_, 2) << "0.3 s after the last: nothing";
    EXPECT_EQ(sounds(), voices);
    // An ignored impact leaves the time alone, so a run of quick knocks does not keep putting off
    // the next sound.
    EXPECT_EQ(ray().lastHitSoundTime, handled);
    kit.runSeconds(2.0);
    EXPECT_EQ(effects() - template_, 0) << "each effect goes after 2 s";

    Collision finish = testing::contactWith(*kit.find("FinishPost"));
    finish.contacts.resize(1);
    // The last handled impact was 2.3 s ago, so the half-second limit cannot be what keeps the
    // sparks away. The later time shows that this impact was handled, and its one contact would
    // have made an effect on another object.
    const float before = ray().lastHitSoundTime;
    ray().onCollisionEnter(finish);
    EXPECT_GT(ray().lastHitSoundTime, before) << "the sound is made";
    EXPECT_EQ(effects() - template_, 0);
}

// ---- the pause key and traffic touching the player ----------------------------------------

std::string pausedVehicle() {
    // A 200 by 200 plain with the player's vehicle just above its middle. RigidbodyPause is added
    // here, on top of what the prefab brings.
    return R"(
  {"name": "Terrain", "position": [-100, 0, -100], "components": [
    {"type": "TerrainCollider", "columns": 2, "rows": 2, "heights": [0, 0, 0, 0], "size": [200, 1, 200]}]},
  {"name": "Canvas", "children": [{"name": "FailPanel", "active": false}]},
  {"prefab": "prefabs/level_vehicle.json", "name": "Car2", "active": true, "position": [0, 0.3, 0],
   "components": [{"type": "RigidbodyPause"}]})";
}

TEST_F(TrafficTest, ThePauseKeyFreezesTheVehicleAndGivesItsSpeedBack) {
    load(pausedVehicle());
    kit.runSeconds(1.0);
    GameObject& car = object("Car2");
    RigidBody& body = *car.getComponent<RigidBody>();
    body.setVelocity({0, 0, 10});
    kit.send(KeyEvent{Key::P, true});
    // The key is let go before the second press further down, so that press counts as a new one.
    kit.send(KeyEvent{Key::P, false});
    kit.runSeconds(0.1);
    RigidbodyPause& pause = *car.getComponent<RigidbodyPause>();
    ASSERT_TRUE(pause.m_pausedState);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(car.getComponent<VehicleController>()->enabled());
    EXPECT_FALSE(object("Car2/Wheels/FL").getComponent<WheelCollider>()->enabled());
    // Frames run before the key is read, and the rolling car may lose a little speed in them,
    // hence the margin.
    EXPECT_NEAR(pause.m_velocity.z, 10, 0.3f);
    const Vec3 held = car.transform().position();
    kit.runSeconds(1.0);
    EXPECT_EQ(car.transform().position(), held) << "hangs still";
    kit.send(KeyEvent{Key::P, true});
    // Only a few frames, so that the speed is read before driving on can change it much. It is
    // compared with the speed stored at the pause, not with the 10 set above.
    kit.runSeconds(0.04);
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(car.getComponent<VehicleController>()->enabled());
    EXPECT_TRUE(object("Car2/Wheels/RR").getComponent<WheelCollider>()->enabled());
    EXPECT_NEAR(body.velocity().z, pause.m_velocity.z, 0.5f) << "on at the same speed";
    EXPECT_NEAR(body.velocity().x, 0, 0.1f);
}

TEST_F(TrafficTest, ATrafficSensorOnThePlayerStopsTheTrafficUntilTheyPart) {
    load(pausedVehicle() + "," + truck("Car"));
    kit.runSeconds(1.0);
    // Puts the truck 1 unit ahead of the player, so that its sensor overlaps the vehicle.
    object("Truck").transform().setPosition(object("Car2").transform().position() +
                                            Vec3{0, -0.5f, 1});
    kit.runSeconds(0.2);
    EXPECT_FALSE(truckMover().enabled()) << "switched off, not just held";
    EXPECT_FALSE(truckMover().isMove) << "its own sensor holds it too";
    // Emptied here so that the line looked for below can only come from the parting.
    kit.log.clearRecent();
    object("Truck").transform().setPosition({20, 0, 0});
    // 0.2 s is far short of the sensor's 2 s release, so the mover coming back on is separate from
    // it.
    kit.runSeconds(0.2);
    EXPECT_TRUE(truckMover().enabled()) << "on again at once";
    const auto& lines = kit.log.recent();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "debug: working well"), lines.end());
    // Switching the mover on re-arms its flag, so the sensor's pending release finds it moving.
    EXPECT_TRUE(truckMover().isMove);
}

// The three kinds of traffic a level can place, each on the loop a level gives it: round every
// waypoint on its own wheels, upright all the way.
TEST_F(TrafficTest, EveryTrafficKindDrivesRoundItsLoopOnItsWheels) {
    for (const char* prefab :
         {"prefabs/traffic_car.json", "prefabs/traffic_van.json", "prefabs/traffic_pickup.json"}) {
        SCOPED_TRACE(prefab);
        load(std::string(R"(
  {"name": "Terrain", "position": [-100, 0, -100], "components": [
    {"type": "TerrainCollider", "columns": 2, "rows": 2, "heights": [0, 0, 0, 0],
     "size": [200, 1, 200]}]},
  {"name": "Loop", "children": [{"name": "w0", "position": [0, 0, 0]},
    {"name": "w1", "position": [0, 0, 40]}, {"name": "w2", "position": [40, 0, 40]},
    {"name": "w3", "position": [40, 0, 0]}]},
  {"prefab": ")") +
             prefab + R"(", "name": "Traffic", "position": [0, 0.55, 10],
   "overrides": {"": {"MoveCarScript": {"path": ["#Loop/w0", "#Loop/w1", "#Loop/w2", "#Loop/w3"]}}}})");
        GameObject& car = object("Traffic");
        const MoveCarScript& mover = *car.getComponent<MoveCarScript>();
        std::set<int> reached;
        float lowestUp = 1;
        // 2400 frames, 40 s at 60 a second, for a square loop 160 units round. The waypoint is
        // noted after each single frame because index 4 lasts for only one.
        for (int f = 0; f < 60 * 40; ++f) {
            kit.frame();
            reached.insert(mover.currentPath);
            lowestUp = std::min(lowestUp, car.transform().up().y);
        }
        // 4 is past the last waypoint, for the frame before the loop starts again.
        EXPECT_EQ(reached, (std::set<int>{0, 1, 2, 3, 4}));
        // The height of the car's up direction is 1 when level; 0.95 allows a tilt of about 18
        // degrees at the worst frame.
        EXPECT_GT(lowestUp, 0.95f) << "it never tips";
        // Checked once, after the last frame: all four wheels are on the ground at the end of the
        // drive.
        for (const char* wheel : {"FL", "FR", "RL", "RR"}) {
            EXPECT_TRUE(object(std::string("Traffic/Wheels/") + wheel)
                            .getComponent<WheelCollider>()
                            ->isGrounded())
                << wheel;
        }
    }
}

}  // namespace
}  // namespace cr
