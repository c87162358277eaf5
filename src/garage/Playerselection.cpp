/*
 * Drives the vehicle selection panel from its buttons, which arrive by name in OnButtonClick. Next
 * and Previous move the shared PlayerIndex, and showOnly then switches the models and has
 * showcarINFO refresh the texts, the play and buy buttons and the stored vehicle. Buy only chooses
 * which popup to open and passes it the price; no coins are taken here. Select and Back swap
 * panels and record the new screen in MainMenuScreens.
 */
#include "garage/Playerselection.h"

#include "frontend/MainMenuScreens.h"
#include "garage/GarageUi.h"
#include "garage/VehicleCatalogue.h"
#include "garage/buyPopUP.h"
#include "platform/core/Engine.h"
#include "state/Settings.h"
#include "state/TotalCoins.h"

namespace cr {

namespace {

// Only the vehicles the level scenes carry (0-2) are stored as the one to spawn.
constexpr int kSpawnableVehicles = 3;

void setText(const Handle<Text>& label, const std::string& text) {
    if (Text* t = label.get()) {
        t->text = text;
    }
}

}  // namespace

// Builds the display texts from the catalogue row; an index without a row gives nullopt, which
// callers treat as nothing to show or sell.
std::optional<SelectionVehicle> selectionVehicle(int index) {
    const CatalogueVehicle* vehicle = catalogueVehicle(index);
    if (vehicle == nullptr) {
        return std::nullopt;
    }
    return SelectionVehicle{
        " " + std::string(vehicle->name) + "  ::  " + std::to_string(vehicle->topSpeedKmh) + "km/h",
        priceText(*vehicle) + " ", vehicle->cost};
}

SettingsStore& Playerselection::store() const {
    return engine().get<SettingsStore>();
}

void Playerselection::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "Select") {
        playGarageClick();
        setShown(PlayerSelectionMenu, false);
        setShown(LevelSelectionParent, true);
        MainMenuScreens::currentScreen = MainMenuScreens::LevelSelectionMenu;
    } else if (ButtonName == "Previous") {
        playGarageClick();
        showPreviouscar();
    } else if (ButtonName == "Next") {
        playGarageClick();
        showNextcar();
    } else if (ButtonName == "Buy") {
        playGarageClick();
        purchasePlayer();
        // Written whatever the purchase step did.
        MainMenuScreens::currentScreen = MainMenuScreens::UnSufficentCoinsMenu;
    } else if (ButtonName == "Back") {
        playGarageClick();
        setShown(PlayerSelectionMenu, false);
        setShown(MainMenuParent, true);
        MainMenuScreens::currentScreen = MainMenuScreens::mainmenu;
    }
}

// Hides every model before showing one, so the result does not depend on which was visible. An
// index outside the list leaves all of them hidden, but the texts are still refreshed.
void Playerselection::showOnly(int index) {
    for (const Handle<GameObject>& model : PlayerMeshObjs) {
        setShown(model, false);
    }
    if (index >= 0 && index < static_cast<int>(PlayerMeshObjs.size())) {
        setShown(PlayerMeshObjs[static_cast<std::size_t>(index)], true);
    }
    showcarINFO();
}

void Playerselection::showNextcar() {
    const int last = static_cast<int>(PlayerMeshObjs.size()) - 1;
    PlayerIndex += 1;
    // With six models, Next on 5 wraps to 0.
    if (PlayerIndex > last) {
        PlayerIndex = 0;
    }
    showOnly(PlayerIndex);
}

void Playerselection::showPreviouscar() {
    const int last = static_cast<int>(PlayerMeshObjs.size()) - 1;
    PlayerIndex -= 1;
    if (PlayerIndex < 0) {
        // An empty model list gives last = -1, and the index then stays at 0 instead of going
        // negative.
        PlayerIndex = last < 0 ? 0 : last;
    }
    showOnly(PlayerIndex);
}

void Playerselection::showcarINFO() {
    const std::optional<SelectionVehicle> row = selectionVehicle(PlayerIndex);
    if (!row) {
        return;
    }
    setText(PlayerNameText, row->name);
    setText(PlayerPriceDisplayText, row->price);
    // Vehicle 0 counts as owned without a purchase record; the others need a stored 1.
    const bool owned =
        PlayerIndex == 0 || readSetting(store(), keys::playerPurchased(PlayerIndex)) == 1;
    if (owned && PlayerIndex != 0) {
        // Replaces the price written above. Vehicle 0 is left out, so it keeps its catalogue price
        // text.
        setText(PlayerPriceDisplayText, "UnLocked ");
    }
    setShown(playButton, owned);
    setShown(buyButton, !owned);
    // Browsing to an owned vehicle is enough to store it. An owned vehicle numbered 3 or higher
    // leaves the earlier stored choice in place.
    if (owned && PlayerIndex < kSpawnableVehicles) {
        writeSetting(store(), keys::VehicleIndex, PlayerIndex);
    }
}

void Playerselection::purchasePlayer() {
    const std::optional<SelectionVehicle> row = selectionVehicle(PlayerIndex);
    if (!row || PlayerIndex == 0) {
        return;
    }
    const TotalCoins* wallet = TotalCoins::Static.get();
    // Without a wallet the balance counts as 0, so a vehicle with a price leads to the panel for
    // too few coins.
    const int balance = wallet != nullptr ? wallet->totalCoins : 0;
    // A balance equal to the cost is enough: 500 coins reach the buy popup for a cost of 500.
    if (balance < row->cost) {
        setShown(UnsufficentCoinsForPlayerselection, true);
    } else {
        // Set before the popup is shown, so the price is already there when it opens.
        buyPopUP::PlayerCost = row->cost;
        setShown(buyPopUp, true);
    }
    setShown(PlayerSelectionMenu, false);
}

}  // namespace cr
