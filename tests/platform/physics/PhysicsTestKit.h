/*
 * Builds small physics scenes in code and turns the contacts they produce into readable strings.
 * PhysicsBuilders reaches its scene through the fixture that derives from it, so a test can call
 * ground, box, ball or car as its own methods. PhysicsTest joins those builders to an engine that
 * has a PhysicsWorld provided, and steps then moves that engine forward. A ContactProbe put on an
 * object appends to a list the test supplies; probes that share one list leave their lines in the
 * order the callbacks came.
 */
#pragma once
// A headless engine with the physics service, and small builders for test worlds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"

namespace cr::test {

// Writes every contact it hears as "<own object> <event> <other object>".
class ContactProbe : public Behaviour {
public:
    // Borrowed: the vector must live as long as callbacks can arrive. While it is null no line is
    // written, but collisions still fills.
    std::vector<std::string>* sink = nullptr;
    std::vector<Collision> collisions;  // copies of what collision callbacks received

    void onTriggerEnter(Collider& other) override { note("trigger enter", other); }
    void onTriggerStay(Collider& other) override { note("trigger stay", other); }
    void onTriggerExit(Collider& other) override { note("trigger exit", other); }
    void onCollisionEnter(const Collision& c) override { record("collision enter", c); }
    void onCollisionStay(const Collision& c) override { record("collision stay", c); }
    void onCollisionExit(const Collision& c) override { record("collision exit", c); }

private:
    void note(const char* what, Collider& other) {
        if (sink != nullptr) {
            sink->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
        }
    }
    // Keeps the copy first and writes the line second, so the data is there with or without a
    // sink. A "Ball" that touches "Ground" gives "Ball collision enter Ground". The collider
    // pointer must not be null.
    void record(const char* what, const Collision& c) {
        collisions.push_back(c);
        note(what, *c.collider);
    }
};

// Builders for test worlds, for any fixture `Kit` with a `scene()`: the physics tests' own
// engine below, or a game kit on the game's services.
template <class Kit>
class PhysicsBuilders {
public:
    GameObject& ground(const std::string& name = "Ground") {
        GameObject& g = scene().createObject(name);
        g.addComponent<PlaneCollider>();
        return g;
    }
    // mass 0: no rigid body (static).
    GameObject& box(const std::string& name, Vec3 position, Vec3 size, float mass,
                    bool trigger = false) {
        GameObject& o = scene().createObject(name);
        o.transform().setPosition(position);
        // Any mass that is not above zero, negative ones included, leaves the box without a body.
        if (mass > 0) {
            o.addComponent<RigidBody>().setMass(mass);
        }
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return o;
    }
    GameObject& ball(const std::string& name, Vec3 position, float radius, float mass) {
        GameObject& o = scene().createObject(name);
        o.transform().setPosition(position);
        // Unlike box, a ball gets a body whatever the mass, so 0 does not make a static ball here.
        o.addComponent<RigidBody>().setMass(mass);
        o.addComponent<SphereCollider>().setRadius(radius);
        return o;
    }
    ContactProbe& probe(GameObject& o, std::vector<std::string>& sink) {
        auto& p = o.addComponent<ContactProbe>();
        p.sink = &sink;
        return p;
    }
    // The default car of the game's prefab, built in code: body, shell, four wheels.
    GameObject& car(Vec3 position, float yawDegrees = 0) {
        GameObject& root = scene().createObject("Car");
        root.transform().setPosition(position);
        root.transform().setRotation(Quat::euler(0, yawDegrees, 0));
        auto& body = root.addComponent<RigidBody>();
        body.setMass(1200);
        body.setCenterOfMass({0, 0.3f, 0});
        // The collider sits on a child while the body sits on the root. The "Player" tag is on the
        // child too, so code that looks at the tag meets the shell and not the root.
        GameObject& shell = scene().createObject("Shell", &root);
        shell.setTag("Player");
        auto& box = shell.addComponent<BoxCollider>();
        box.setSize({1.8f, 0.6f, 4.2f});
        // With a height of 0.6 this centre makes the box span y 0.25 to 0.85 above the car's
        // origin.
        box.setCenter({0, 0.55f, 0});
        GameObject& wheels = scene().createObject("Wheels", &root);
        const char* names[] = {"FL", "FR", "RL", "RR"};
        // Paired with names by index: FL is at x -0.8, z 1.35 and RR at x 0.8, z -1.35.
        Vec3 spots[] = {
            {-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}, {-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = scene().createObject(names[i], &wheels);
            w.transform().setLocalPosition(spots[i]);
            w.addComponent<WheelCollider>();
        }
        // Added last, when the body, the shell and all four wheels are already in place.
        root.addComponent<VehicleController>();
        return root;
    }
    // Expects the root that car returned and one of FL, FR, RL or RR, as the lookups are
    // dereferenced without a check.
    WheelCollider& wheel(GameObject& car, const char* name) {
        return *car.findChild(std::string("Wheels/") + name)->getComponent<WheelCollider>();
    }

private:
    // The cast holds because Kit derives from PhysicsBuilders<Kit>. Kit's scene() has to be
    // public, since this base class is no friend of it.
    Scene& scene() { return static_cast<Kit&>(*this).scene(); }
};

// A headless engine with the physics service alone.
class PhysicsTest : public ::testing::Test, public PhysicsBuilders<PhysicsTest> {
protected:
    // The log and the world are declared before the engine that uses them, so they are built first
    // and destroyed last.
    Log log{false};
    PhysicsWorld world;
    Engine engine{log};

    PhysicsTest() { engine.provide(world); }

public:
    // Public for the builders, which call it from outside this class.
    Scene& scene() { return engine.scene(); }

protected:
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine.tick(Time::kStepSeconds);
        }
    }
};

}  // namespace cr::test
