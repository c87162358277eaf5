#pragma once
// A headless engine with physics and the render service, the platform components, and a
// content folder of small prefabs beside these tests; scenes are loaded from text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/app/PlatformComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderService.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace cr::worldtest {

inline std::filesystem::path contentDir() {
    return std::filesystem::path(CR_TEST_DIR) / "content";
}

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class WorldTest : public ::testing::Test {
protected:
    Log log{false};
    PhysicsWorld physics;
    Engine engine{log};
    RenderService render{engine, contentDir()};
    ComponentRegistry registry;
    SceneLoader loader{registry, contentDir()};

    WorldTest() {
        engine.provide(physics);
        engine.provide(render);
        registerPlatformComponents(registry);
    }
    ~WorldTest() override { engine.shutdown(); }

    // Builds the file and makes it the live scene; the load error, empty when it loaded.
    std::string load(const std::string& text, const std::string& file = "scenes/world.json") {
        SceneLoadResult result = loader.loadText(engine, text, file, "World", 2);
        if (!result.scene) {
            return result.error;
        }
        engine.setScene(std::move(result.scene));
        return {};
    }
    // Only the load's error: empty when it built.
    std::string errorOf(const std::string& text) {
        return loader.loadText(engine, text, "scenes/world.json", "World", 2).error;
    }
    Scene& scene() { return engine.scene(); }
    // By path, switched on or off; null when nothing is there.
    GameObject* object(const std::string& path) { return scene().find(path); }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            engine.tick(Time::kStepSeconds);
        }
    }
};

}  // namespace cr::worldtest
