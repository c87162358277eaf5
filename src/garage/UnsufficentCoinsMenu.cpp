/*
 * Swaps the popup for returnPanel on the exact name "Ok"; other spellings, "ok" included, do
 * nothing.
 */
#include "garage/UnsufficentCoinsMenu.h"

#include "garage/GarageUi.h"

namespace cr {

void UnsufficentCoinsMenu::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "Ok") {
        setShown(UnsufficentMenu, false);
        setShown(returnPanel, true);
        playGarageClick();
    }
}

}  // namespace cr
