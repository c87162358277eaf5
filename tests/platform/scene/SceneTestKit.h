#pragma once
// Shared pieces of the scene tests: components with a field of every kind a scene file can set,
// a registry holding them, and a running engine with a quiet log and the fixture content folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/LoadSceneAfter.h"
#include "platform/scene/SceneLoader.h"

namespace cr::scenetest {

inline std::filesystem::path contentDir() {
    return std::filesystem::path(CR_FIXTURE_DIR) / "scene_content";
}

enum class Gear { Reverse = -1, Neutral = 0, First = 1 };

// What component references point at.
class Beacon : public Behaviour {
public:
    int channel = 0;

    static void describe(Describe<Beacon>& d) { d.field("channel", &Beacon::channel); }
};

// One field of every kind.
class Gauge : public Behaviour {
public:
    bool lit = false;
    int count = 0;
    float level = 0;
    std::string label;
    Vec3 offset;
    Quat turn;
    Color tint;
    Gear gear = Gear::Neutral;
    std::vector<int> steps;
    Handle<GameObject> target;
    Handle<Beacon> beacon;
    std::vector<Handle<GameObject>> route;

    static void describe(Describe<Gauge>& d) {
        d.field("lit", &Gauge::lit)
            .field("count", &Gauge::count)
            .field("level", &Gauge::level)
            .field("label", &Gauge::label)
            .field("offset", &Gauge::offset)
            .field("turn", &Gauge::turn)
            .field("tint", &Gauge::tint)
            .field("gear", &Gauge::gear)
            .field("steps", &Gauge::steps)
            .field("target", &Gauge::target)
            .field("beacon", &Gauge::beacon)
            .field("route", &Gauge::route);
    }
};

// No fields at all.
class Plain : public Behaviour {};

// Counts its frame updates, and how many were ever made live.
class Counter : public Behaviour {
public:
    static inline int created = 0;
    int updates = 0;

    void onCreate() override { ++created; }
    void update() override { ++updates; }
};

// Class-wide state next to scene state: the first survives scene loads, the second must not.
class Keeper : public Behaviour {
public:
    static inline int starts = 0;
    static inline Handle<GameObject> home;

    void start() override {
        ++starts;
        home = &gameObject();
    }
};

inline ComponentRegistry testRegistry() {
    ComponentRegistry registry;
    registry.add<Beacon>().add<Gauge>().add<Plain>().add<Counter>().add<Keeper>();
    registry.add<LoadSceneAfter>();
    return registry;
}

// A live engine and a loader reading the fixture content folder.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : engine_(log_), registry_(testRegistry()), loader_(registry_, contentDir()) {
        Counter::created = 0;
        Keeper::starts = 0;
        Keeper::home.reset();
    }
    ~SceneFixture() override { engine_.shutdown(); }

    SceneLoadResult loadText(const std::string& text) {
        return loader_.loadText(engine_, text, "table.json", "Table", 3);
    }
    void frame() { engine_.tick(1.0f / 60.0f); }

    Log log_{false};
    Engine engine_;
    ComponentRegistry registry_;
    SceneLoader loader_;
};

inline void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// q and -q are the same rotation.
inline void expectSameRotation(Quat actual, Quat expected, const std::string& what) {
    EXPECT_NEAR(std::abs(dot(actual, expected)), 1.0f, 1e-5f) << what;
}

}  // namespace cr::scenetest
