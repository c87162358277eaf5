/*
 * Swaps the credits panel for the main menu on "Back"; other names do nothing.
 */
#include "frontend/CreditsMenu.h"

#include "frontend/MainMenuScreens.h"

namespace cr {

void CreditsMenu::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "Back") {
        showPanel(CreditsMenuParent, false);
        showPanel(MainMenuParent, true);
        playMenuClick();
    }
}

}  // namespace cr
