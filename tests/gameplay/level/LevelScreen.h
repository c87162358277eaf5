#pragma once
// A headless game whose build list holds a menu, two copies of a small level (its screen and
// controller, no route) and the upgrade scene, so every button's scene load can be checked.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/GameController.h"
#include "gameplay/GameEnd.h"
#include "level/LevelTestKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Text.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

#ifndef CR_TEST_DIR
#define CR_TEST_DIR "."
#endif

namespace cr::levelui {

// Stands in for the vehicle's answer to a recovery request.
class ResetProbe : public Behaviour {
public:
    int resets = 0;
    void ResetCarStateToStart() { ++resets; }
    static void describe(Describe<ResetProbe>& d) {
        d.operation("ResetCarStateToStart", &ResetProbe::ResetCarStateToStart);
    }
};

inline BuildList levelBuildList() {
    const std::string dir = std::string(CR_TEST_DIR) + "/scenes/";
    const std::string text = R"({"scenes": [
        {"name": "MainMenu", "file": ")" +
                             dir + R"(empty.json"},
        {"name": "Level1", "file": ")" +
                             dir + R"(level.json", "level": true},
        {"name": "Level2", "file": ")" +
                             dir + R"(level.json", "level": true},
        {"name": "UpGradeLevel", "file": ")" +
                             dir + R"(empty.json"}]})";
    std::string error;
    BuildList list = BuildList::parse(text, "level build list", error);
    EXPECT_EQ(error, "");
    return list;
}

class LevelScreen : public ::testing::Test {
protected:
    LevelScreen() : levels(kit.engine, kit.loader, levelBuildList()) {
        kit.registry.add<ResetProbe>();
        kit.engine.provide(levels);  // the buttons load from this list
        Ace_IngameUiControl::showAdsOnFinish = nullptr;
        GameEnd::showAds = nullptr;
    }
    ~LevelScreen() override {
        Ace_IngameUiControl::showAdsOnFinish = nullptr;
        GameEnd::showAds = nullptr;
    }

    // Opens a level and runs its first frame, which starts every component. The first frame
    // lasts no time, so the race clock starts at level time 0.
    void open(const std::string& name = "Level1") {
        ASSERT_EQ(levels.loadNow(name), "");
        kit.engine.tick(0.0f);
    }

    // One frame of `seconds` (timed calls fall due exactly; physics gets its first few steps).
    void jump(float seconds) { kit.engine.tick(seconds); }

    void backKey() {
        kit.send(KeyEvent{Key::Escape, true});
        kit.frame();
        kit.send(KeyEvent{Key::Escape, false});
        kit.frame();
    }

    // Lets a shown ad run out, so the next request is not dropped.
    void closeAds() {
        for (int i = 0; i < 60 && kit.ads.overlay(); ++i) {
            kit.engine.tick(1.0f);
        }
    }

    Ace_IngameUiControl& ui() { return *Ace_IngameUiControl::Static; }
    GameController& game() { return *GameController::Static; }
    GameObject& object(const std::string& path) {
        GameObject* o = kit.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) { return object(path).activeSelf(); }
    std::string label(const std::string& path) { return object(path).getComponent<Text>()->text; }
    AudioSource& source(const std::string& name) {
        return *object("Sound/" + name).getComponent<AudioSource>();
    }
    // One-shots of `clip` sounding on the two effect channels.
    int sounding(const std::string& clip) {
        int count = 0;
        for (const char* channel : {"Channel0", "Channel1"}) {
            for (const Audio::VoiceInfo& v : kit.audio.voicesOf(source(channel))) {
                count += v.clip.name() == clip ? 1 : 0;
            }
        }
        return count;
    }
    int wallet() { return readSetting(kit.store, keys::TotalCoins); }
    float timeScale() { return kit.engine.time().timeScale(); }

    testing::LevelTestKit kit;
    SceneManager levels;
};

}  // namespace cr::levelui
