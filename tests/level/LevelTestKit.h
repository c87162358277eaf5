#pragma once
// A whole game without a window: every service the runner provides, the real build list and
// content, a fresh data folder, and input queued by the test for the next frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "platform/app/GameServices.h"
#include "platform/input/InputSource.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/PadBindings.h"
#include "support/HeadlessServices.h"

namespace cr::testing {

inline BuildList shippedBuildList() {
    std::string error;
    return BuildList::load(std::filesystem::path(CR_CONTENT_DIR) / "build.json", error);
}

// Where a scene sits in the shipped build list; -1 when it is not there.
inline int shippedIndexOf(const std::string& name) {
    const BuildList list = shippedBuildList();
    const BuildEntry* entry = list.byName(name);
    return entry != nullptr ? entry->index : -1;
}

class LevelTestKit {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    LevelTestKit()
        : folder_(freshFolder("level")),
          log(false),
          services_(log, settingsFor(folder_, queued)),
          audio(services_.audio),
          physics(services_.physics),
          engine(services_.engine),
          store(services_.store),
          input(services_.input),
          inputFeed(services_.inputFeed),
          ui(services_.ui),
          ads(services_.ads),
          app(services_.app),
          registry(services_.registry),
          loader(services_.loader),
          scenes(services_.scenes) {}
    ~LevelTestKit() {
        engine.shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    LevelTestKit(const LevelTestKit&) = delete;
    LevelTestKit& operator=(const LevelTestKit&) = delete;

    // Starts the run at a scene of the build list; returns the error, empty on success.
    std::string start(const std::string& nameOrIndex) { return scenes.loadNow(nameOrIndex); }

    void send(InputEvent event) { queued.queued.push_back(std::move(event)); }
    void frame() { engine.tick(kFrameSeconds); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // Frames of 1/60 s until `seconds` more of unscaled time have passed.
    void runSeconds(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    Scene& scene() { return engine.scene(); }
    GameObject* find(const std::string& path) { return engine.scene().find(path); }

private:
    static GameServicesSettings settingsFor(const std::filesystem::path& folder,
                                            QueuedInput& source) {
        GameServicesSettings settings = headlessServices(folder, source);
        settings.buildList = shippedBuildList();
        settings.registerComponents = registerGameComponents;
        // The shipped keys, as a game run loads them.
        KeyBindingsResult keys =
            loadKeyBindings(std::filesystem::path(CR_CONTENT_DIR) / "input" / "keys.json");
        EXPECT_TRUE(keys.ok()) << keys.error;
        settings.keyBindings = std::move(keys.bindings);
        PadBindingsResult pad =
            loadPadBindings(std::filesystem::path(CR_CONTENT_DIR) / "input" / "pad.json");
        EXPECT_TRUE(pad.ok()) << pad.error;
        settings.padBindings = std::move(pad.bindings);
        return settings;
    }

    std::filesystem::path folder_;

public:
    Log log;
    QueuedInput queued;  // events for the next frame

private:
    GameServices services_;  // the same services, in the same order, as a game run

public:
    Audio& audio;
    PhysicsWorld& physics;
    Engine& engine;
    SettingsStore& store;
    Input& input;
    InputFeed& inputFeed;
    UiService& ui;
    AdPlatform& ads;
    App& app;
    ComponentRegistry& registry;
    SceneLoader& loader;
    SceneManager& scenes;
};

}  // namespace cr::testing
