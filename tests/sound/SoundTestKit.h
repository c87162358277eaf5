#pragma once
// A level-like engine for the sound components: silent audio, a real store in a fresh folder,
// input fed by the test, a build list of three empty scenes, and a loader over the game's
// content (so scene files name the built-in sounds).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "state/GameModeScript.h"
#include "state/SetSound.h"
#include "state/SoundController.h"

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
          engine_(log_),
          store_(log_),
          input_(&log_),
          loader_(registry_, CR_CONTENT_DIR),
          scenes_(engine_, loader_, buildList()) {
        registerAudioComponents(registry_);
        registry_.add<SoundController>().add<GameModeScript>().add<SetSound>();
        store_.open(folder_ / "settings.db");
        engine_.provide(audio_);
        engine_.provide(input_);
        engine_.provide(store_);
        engine_.provide(loader_);
        engine_.provide(scenes_);
    }
    ~SoundGame() {
        engine_.shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Makes the scene described by `text` the live one; fails the test if it does not load.
    void load(const std::string& text, int buildIndex = 3) {
        SceneLoadResult result = loader_.loadText(engine_, text, "test.json", "Test", buildIndex);
        ASSERT_TRUE(result.scene) << result.error;
        engine_.setScene(std::move(result.scene));
    }
    void frame(std::vector<InputEvent> events = {}) {
        input_.beginFrame(events, kFrame);
        engine_.tick(kFrame);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    GameObject& object(const std::string& path) {
        GameObject* o = engine_.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    AudioSource& source(const std::string& path) {
        return *object(path).getComponent<AudioSource>();
    }

    Engine& engine() { return engine_; }
    Audio& audio() { return audio_; }
    SettingsStore& store() { return store_; }
    SceneManager& scenes() { return scenes_; }
    Log& log() { return log_; }

private:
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
    Audio audio_;  // before the engine: it outlives the sources the engine unloads
    Engine engine_;
    SettingsStore store_;
    Input input_;
    ComponentRegistry registry_;
    SceneLoader loader_;
    SceneManager scenes_;
};

}  // namespace cr::test
