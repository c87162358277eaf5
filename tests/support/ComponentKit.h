#pragma once
// A headless engine for testing components on small scenes: a store in a fresh folder, input fed
// from the test, the device's screen, silent audio, physics, and frames of a chosen length so that
// rates times frame time come out as round numbers.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Gui.h"
#include "state/GlobalVariable.h"

namespace cr::testing {

class ComponentKit {
public:
    ComponentKit()
        : folder_(
              std::filesystem::temp_directory_path() /
              ("cr-components-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))),
          log(false),
          engine(log),
          store(log),
          input(&log),
          app(engine, log),
          gui([this] {
              const ScreenSize s = app.screenSize();
              return Vec2{static_cast<float>(s.width), static_cast<float>(s.height)};
          }) {
        std::filesystem::remove_all(folder_);
        store.open(folder_ / "settings.db");
        engine.provide(store);
        engine.provide(input);
        engine.provide(app);
        engine.provide(gui);
        engine.provide(audio);
        engine.provide(physics);
        engine.setScene(std::make_unique<Scene>(engine, "Test", 1));
        // The level flags are class-wide and outlive a test.
        GlobalVariable::reset();
        GlobalVariable::fellowCam.reset();
    }
    ~ComponentKit() {
        engine.shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void frame(std::vector<InputEvent> events = {}) {
        input.beginFrame(events, frameSeconds);
        engine.tick(frameSeconds);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    GameObject& make(const std::string& name, Vec3 position = {}, Vec3 euler = {},
                     GameObject* parent = nullptr) {
        GameObject& o = engine.scene().createObject(name, parent);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        return o;
    }

    std::filesystem::path folder_;
    float frameSeconds = 0.125f;  // exact in binary
    Log log;
    // Services the scene's components use outlive the engine.
    Audio audio;
    PhysicsWorld physics;
    Engine engine;
    SettingsStore store;
    Input input;
    App app;
    Gui gui;  // sized as the device's screen

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};

// Euler yaw compared the short way round, so 359.9 and 0.1 are 0.2 apart.
inline float yawGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace cr::testing
