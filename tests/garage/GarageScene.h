#pragma once
// A headless game whose build list holds a stand-in splash and level, a menu with the shipped
// vehicle selection prefabs, and the shipped garage, showroom and upgrade scenes, so every button's
// scene load can be checked. Taps land on the real buttons through the UI service.
#include <gtest/gtest.h>

#include <string>

#include "level/LevelTestKit.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiService.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

#ifndef CR_TEST_DIR
#define CR_TEST_DIR "."
#endif

namespace cr::garagetest {

inline BuildList garageBuildList() {
    const std::string dir = std::string(CR_TEST_DIR) + "/scenes/";
    const std::string content = std::string(CR_CONTENT_DIR) + "/scenes/";
    const std::string text = R"({"scenes": [
        {"name": "Splash", "file": ")" +
                             dir + R"(empty.json"},
        {"name": "MainMenu", "file": ")" +
                             dir + R"(selection_menu.json"},
        {"name": "Level", "file": ")" +
                             dir + R"(empty.json"},
        {"name": "TruckGarage", "file": ")" +
                             content + R"(garage.json"},
        {"name": "CarShowroom", "file": ")" +
                             content + R"(showroom.json"},
        {"name": "UpGradeLevel", "file": ")" +
                             content + R"(upgrade.json"}]})";
    std::string error;
    BuildList list = BuildList::parse(text, "garage build list", error);
    EXPECT_EQ(error, "");
    return list;
}

class GarageScene : public ::testing::Test {
protected:
    GarageScene() : scenes(kit.engine, kit.loader, garageBuildList()) {
        kit.engine.provide(scenes);
    }

    // Opens a scene and runs its first frame, which starts every component.
    void open(const std::string& name) {
        ASSERT_EQ(scenes.loadNow(name), "");
        kit.frame();
    }

    GameObject& object(const std::string& path) {
        GameObject* o = kit.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) {
        GameObject* o = kit.find(path);
        return o != nullptr && o->activeInHierarchy();
    }
    std::string label(const std::string& path) { return object(path).getComponent<Text>()->text; }

    // A finger down and up on the middle of the widget, a frame each.
    void tap(const std::string& path) {
        ASSERT_TRUE(shown(path)) << path << " is not on screen";
        const Vec2 at = kit.ui.rectOf(object(path)).center();
        kit.send(TouchEvent{1, TouchPhase::Began, at});
        kit.frame();
        kit.send(TouchEvent{1, TouchPhase::Ended, at});
        kit.frame();
    }
    void key(int code) {
        kit.send(KeyEvent{code, true});
        kit.frame();
        kit.send(KeyEvent{code, false});
        kit.frame();
    }

    int stored(const SettingKey<int>& k) { return readSetting(kit.store, k); }
    std::string stored(const SettingKey<std::string>& k) { return readSetting(kit.store, k); }
    int wallet() { return stored(keys::TotalCoins); }

    testing::LevelTestKit kit;
    SceneManager scenes;
};

}  // namespace cr::garagetest
