/*
 * Acts on the exact, case-sensitive name "ok": click sound, popup off, then returnPanel on; other
 * names do nothing.
 */
#include "garage/UnsufficentCoinsForPlayerselection.h"

#include "garage/GarageUi.h"

namespace cr {

void UnsufficentCoinsForPlayerselection::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "ok") {
        playGarageClick();
        setShown(UnsufficentCoinsForPlayerselectionMenu, false);
        setShown(returnPanel, true);
    }
}

}  // namespace cr
