/*
 * Carries out the player's answer to the showroom's purchase question. The car comes from the
 * showroom's shared carIndex; a YES that fails a check buys nothing, yet still closes the popup
 * and reopens the showroom.
 */
#include "garage/carBuyPopUp.h"

#include "garage/GarageUi.h"
#include "garage/carSelection.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/TotalCoins.h"

namespace cr {

void carBuyPopUp::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "YES") {
        const int n = carSelection::carIndex;
        const std::optional<ShowroomVehicle> row = showroomVehicle(n);
        TotalCoins* wallet = TotalCoins::Static.get();
        // Checked again here: the popup may have stayed open while the balance changed.
        if (row && n != 0 && wallet != nullptr && wallet->totalCoins >= row->cost) {
            SettingsStore& store = engine().get<SettingsStore>();
            writeSetting(store, keys::carPurchased(n), 1);
            store.save();
            wallet->SubtractCoins(row->cost);
        }
        playGarageClick();
        setShown(buyPopUpMenuParent, false);
        // This must follow the stored purchase, because the showroom's onEnable reads the owned
        // flag to choose between play and buy.
        setShown(showroomObj, true);
    } else if (ButtonName == "NO") {
        playGarageClick();
        setShown(buyPopUpMenuParent, false);
        setShown(showroomObj, true);
    }
}

}  // namespace cr
