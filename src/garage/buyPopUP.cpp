#include "garage/buyPopUP.h"

#include "garage/GarageUi.h"
#include "garage/Playerselection.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/TotalCoins.h"

namespace cr {

void buyPopUP::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "YES") {
        SettingsStore& store = engine().get<SettingsStore>();
        writeSetting(store, keys::playerPurchased(Playerselection::PlayerIndex), 1);
        // The vehicle is on disk before the coins go: a crash here never charges for nothing.
        store.save();
        if (TotalCoins* wallet = TotalCoins::Static.get()) {
            wallet->SubtractCoins(PlayerCost);
        } else {
            // No wallet on screen: the stored balance still pays.
            addToWallet(store, -static_cast<long long>(PlayerCost));
        }
        setShown(SelectBtn, true);
        setShown(BuyBtn, false);
        setShown(PlayerSelectionMenuParent, true);
        setShown(buyPopUpMenuParent, false);
        playGarageClick();
    } else if (ButtonName == "NO") {
        playGarageClick();
        setShown(PlayerSelectionMenuParent, true);
        setShown(buyPopUpMenuParent, false);
    }
}

}  // namespace cr
