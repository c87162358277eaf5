#pragma once
// A headless engine for testing components on small scenes: the game's own services in the
// game's order (a store in a fresh folder, input queued from the test, the device's screen,
// silent audio, physics, the canvas and the render service without a backend), one empty
// scene, and frames of a chosen length so that rates times frame time come out as round
// numbers.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/GameServices.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "state/GlobalVariable.h"
#include "support/HeadlessServices.h"

namespace cr::testing {

class ComponentKit {
public:
    ComponentKit()
        : folder_(freshFolder("components")),
          log(false),
          services_(log, headlessServices(folder_, queued_)),
          audio(services_.audio),
          physics(services_.physics),
          engine(services_.engine),
          store(services_.store),
          input(services_.input),
          app(services_.app),
          ui(services_.ui),
          gui(services_.gui),
          render(services_.render),
          capture(services_.capture) {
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
    ComponentKit(const ComponentKit&) = delete;
    ComponentKit& operator=(const ComponentKit&) = delete;

    // One frame; `events` are its input.
    void frame(std::vector<InputEvent> events = {}) {
        queued_.queued = std::move(events);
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

private:
    QueuedInput queued_;
    GameServices services_;  // the same services, in the same order, as a game run

public:
    Audio& audio;
    PhysicsWorld& physics;
    Engine& engine;
    SettingsStore& store;
    Input& input;
    App& app;
    UiService& ui;
    Gui& gui;  // sized as the device's screen
    RenderService& render;
    ScreenCapture& capture;
};

// Euler yaw compared the short way round, so 359.9 and 0.1 are 0.2 apart.
inline float yawGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace cr::testing
