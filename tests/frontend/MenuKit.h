#pragma once
// The shipped menu scene run headless, driven by touches on its real buttons and by the back
// key, with the local date set by the test.
#include <gtest/gtest.h>

#include <string>

#include "frontend/MainMenuScreens.h"
#include "frontend/levelSelection.h"
#include "level/LevelTestKit.h"
#include "platform/core/Scene.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiService.h"

namespace cr::testing {

// A date with its day of the year, for the daily reward.
inline LocalDate date(int year, int month, int day) {
    static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return {year, month, day, kBefore[month - 1] + day + (leap && month > 2 ? 1 : 0)};
}

class MenuKit : public LevelTestKit {
public:
    MenuKit() {
        // Class-wide values outlive a scene, and so a test.
        MainMenuScreens::currentScreen = MainMenuScreens::mainmenu;
        MainMenuScreens::lastScreen = MainMenuScreens::mainmenu;
        MainMenuScreens::screenOnReturn = MainMenuScreens::mainmenu;
        levelSelection::levelName.clear();
        app.setDateOverride(date(2026, 3, 1));
    }

    // Opens the menu scene as the splash would, and lets its components start.
    void openMenu() {
        ASSERT_EQ(start("Mainmenu"), "");
        frame();
    }
    // A first run already past the consent popup and the daily reward.
    void openMenuPastPopups() {
        store.setInt("UserConsent", 1);
        store.setInt("AlreadyGivenDayCount", 4);
        openMenu();
    }

    bool shown(const std::string& path) {
        GameObject* o = find(path);
        return o != nullptr && o->activeInHierarchy();
    }

    // A finger down and up on the middle of the object, as a player taps what they see.
    // Fails when something else would catch the touch there.
    void tap(const std::string& path) {
        GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is not on screen";
        const Vec2 at = ui.rectOf(*o).center();
        GameObject* receiver = ui.receiverAt(at);
        ASSERT_NE(receiver, nullptr) << "nothing takes a touch on " << path;
        ASSERT_EQ(receiver->path(), o->path()) << "a touch on " << path << " reaches another";
        send(TouchEvent{7, TouchPhase::Began, at});
        frame();
        send(TouchEvent{7, TouchPhase::Ended, at});
        frame();
    }
    void pressBack() {
        send(KeyEvent{Key::Escape, true});
        frame();
        send(KeyEvent{Key::Escape, false});
        frame();
    }
    Button* button(const std::string& path) {
        GameObject* o = find(path);
        return o != nullptr ? o->getComponent<Button>() : nullptr;
    }
};

}  // namespace cr::testing
