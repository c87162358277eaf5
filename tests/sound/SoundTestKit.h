#pragma once
// A level-like engine for the sound components, on the game's own services headless: silent
// audio, a real store in a fresh folder, input fed by the test, a build list of three empty
// scenes, and a loader over the game's content (so scene files name the built-in sounds).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/GameServices.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "state/GameModeScript.h"
#include "state/SetSound.h"
#include "state/SoundController.h"
#include "support/HeadlessServices.h"

namespace cr::test {

constexpr float kFrame = 1.0f / 60.0f;

// A controller with two channels, four named effects and the two loops, as levels carry it.
inline const char* const kSoundScene = R"({"objects": [
  {"name": "Sound", "components": [
    {"type": "SoundController", "ClickSound": "sounds/click.json",
     "audioSources": ["#Sound/Channel0", "#Sound/Channel1"],
     "Clips": ["sounds/start.json", "sounds/carHit.json", "sounds/CheckPoint.json",
               "sounds/claps.json"],
     "ClipsName": ["start", "carHit", "CheckPoint", "claps"],
     "carEngine": "#Sound/Engine", "nitrousBG": "#Sound/Nitro"}],
   "children": [
    {"name": "Channel0", "components": [{"type": "AudioSource"}]},
    {"name": "Channel1", "components": [{"type": "AudioSource"}]},
    {"name": "Engine", "components": [{"type": "AudioSource", "clip": "sounds/engine.json",
                                         "loop": true, "playOnAwake": true}]},
    {"name": "Nitro", "components": [{"type": "AudioSource", "clip": "sounds/nitro.json",
                                        "loop": true, "playOnAwake": true, "enabled": false}]}]}
]})";

class SoundGame {
public:
    SoundGame()
        : folder_(std::filesystem::temp_directory_path() /
                  ("cr-sound-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          log_(false),
          services_(log_, settings()) {}
    ~SoundGame() {
        engine().shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    SoundGame(const SoundGame&) = delete;
    SoundGame& operator=(const SoundGame&) = delete;

    // Makes the scene described by `text` the live one; fails the test if it does not load.
    void load(const std::string& text, int buildIndex = 3) {
        SceneLoadResult result =
            services_.loader.loadText(engine(), text, "test.json", "Test", buildIndex);
        ASSERT_TRUE(result.scene) << result.error;
        engine().setScene(std::move(result.scene));
    }
    void frame(std::vector<InputEvent> events = {}) {
        queued_.queued = std::move(events);
        engine().tick(kFrame);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    GameObject& object(const std::string& path) {
        GameObject* o = engine().scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    AudioSource& source(const std::string& path) {
        return *object(path).getComponent<AudioSource>();
    }

    Engine& engine() { return services_.engine; }
    Audio& audio() { return services_.audio; }
    SettingsStore& store() { return services_.store; }
    SceneManager& scenes() { return services_.scenes; }
    Log& log() { return log_; }

private:
    GameServicesSettings settings() {
        GameServicesSettings settings = testing::headlessServices(folder_, queued_);
        settings.buildList = buildList();
        settings.registerComponents = [](ComponentRegistry& registry) {
            registry.add<SoundController>().add<GameModeScript>().add<SetSound>();
        };
        return settings;
    }
    // Scenes 0-2 are empty files in the test's folder.
    BuildList buildList() {
        std::filesystem::create_directories(folder_);
        std::string list = R"({"scenes": [)";
        for (int i = 0; i < 3; ++i) {
            std::filesystem::path file = folder_ / ("scene" + std::to_string(i) + ".json");
            std::ofstream(file) << R"({"objects": [{"name": "InScene)" << i << R"("}]})";
            list += (i > 0 ? "," : "") + std::string(R"({"name": "Scene)") + std::to_string(i) +
                    R"(", "file": ")" + file.string() + "\"}";
        }
        std::string error;
        BuildList parsed = BuildList::parse(list + "]}", "build.json", error);
        EXPECT_TRUE(error.empty()) << error;
        return parsed;
    }

    std::filesystem::path folder_;
    Log log_;
    QueuedInput queued_;
    GameServices services_;  // the same services, in the same order, as a game run
};

}  // namespace cr::test
