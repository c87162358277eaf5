/*
 * Hides one panel, shows another and plays the click; a screen value outside the menu range leaves
 * currentScreen untouched.
 */
#include "frontend/PanelSwitch.h"

#include "frontend/MainMenuScreens.h"

namespace cr {

void PanelSwitch::Switch() {
    cr::showPanel(hidePanel, false);
    cr::showPanel(showPanel, true);
    if (screen >= MainMenuScreens::mainmenu && screen <= MainMenuScreens::loadingmenu) {
        MainMenuScreens::currentScreen = static_cast<MainMenuScreens::MenuScreens>(screen);
    }
    playMenuClick();
}

}  // namespace cr
