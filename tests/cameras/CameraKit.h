#pragma once
// A headless engine for the camera components: a store in a fresh folder, input fed from the
// test, and frames of a chosen length so that damping factors come out as round numbers.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "state/GlobalVariable.h"

namespace cr::testing {

class CameraKit {
public:
    CameraKit()
        : folder_(std::filesystem::temp_directory_path() /
                  ("cr-cameras-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))),
          log(false),
          engine(log),
          store(log),
          input(&log) {
        std::filesystem::remove_all(folder_);
        store.open(folder_ / "settings.db");
        engine.provide(store);
        engine.provide(input);
        engine.setScene(std::make_unique<Scene>(engine, "Cameras", 1));
        GlobalVariable::fellowCam.reset();
    }
    ~CameraKit() {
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
    Engine engine;
    SettingsStore store;
    Input input;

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
