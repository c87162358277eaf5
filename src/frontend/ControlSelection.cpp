/*
 * Turns button names into panel changes. Both mode buttons go through chooseMode, which stores 1
 * for the joystick or 2 for the buttons, while "Back" returns to level selection and stores
 * nothing.
 */
#include "frontend/ControlSelection.h"

#include "frontend/MainMenuScreens.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"

namespace cr {

void ControlSelection::chooseMode(int mode) {
    playMenuClick();
    showPanel(LoadingMenuParent, true);
    showPanel(ControlSelectionParent, false);
    showPanel(TotalCoinsParent, false);
    playMenuClick();
    // MainMenuScreens::update compares this value with the last one it saw and brings up its own
    // loading panel.
    MainMenuScreens::currentScreen = MainMenuScreens::loadingmenu;
    writeSetting(engine().get<SettingsStore>(), keys::selectionMode, mode);
}

void ControlSelection::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "JoyStickMode") {
        chooseMode(1);
    } else if (ButtonName == "ButtonMode") {
        chooseMode(2);
    } else if (ButtonName == "Back") {
        playMenuClick();
        showPanel(ControlSelectionParent, false);
        showPanel(LevelSelectionParent, true);
        playMenuClick();
        MainMenuScreens::currentScreen = MainMenuScreens::LevelSelectionMenu;
    }
}

}  // namespace cr
