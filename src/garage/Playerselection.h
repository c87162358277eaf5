#pragma once
// The vehicle selection panel of the menu: steps through the vehicle models (wrapping), shows a
// vehicle's name and price, stores the vehicle on show as "VehicleIndex" when it is owned and
// starts a coin purchase of a locked one. Only Next and Previous refresh what is shown; an
// opened panel shows what the scene shows.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace cr {

class SettingsStore;

class Playerselection : public Behaviour {
public:
    // The vehicle on show: kept for the whole run, across scene loads.
    static inline int PlayerIndex = 0;

    Handle<GameObject> buyButton;
    Handle<GameObject> playButton;
    Handle<GameObject> LevelSelectionParent;
    Handle<GameObject> buyPopUp;
    Handle<GameObject> PlayerSelectionMenu;
    Handle<GameObject> MainMenuParent;
    Handle<GameObject> UnsufficentCoinsForPlayerselection;
    std::vector<Handle<GameObject>> PlayerMeshObjs;
    Handle<Text> PlayerNameText;
    Handle<Text> PlayerPriceDisplayText;
    Handle<Text> headingText;

    void OnButtonClick(std::string ButtonName);
    void showNextcar();
    void showPreviouscar();
    void showcarINFO();
    void purchasePlayer();

    static void describe(Describe<Playerselection>& d) {
        d.field("buyButton", &Playerselection::buyButton)
            .field("playButton", &Playerselection::playButton)
            .field("LevelSelectionParent", &Playerselection::LevelSelectionParent)
            .field("buyPopUp", &Playerselection::buyPopUp)
            .field("PlayerSelectionMenu", &Playerselection::PlayerSelectionMenu)
            .field("MainMenuParent", &Playerselection::MainMenuParent)
            .field("UnsufficentCoinsForPlayerselection",
                   &Playerselection::UnsufficentCoinsForPlayerselection)
            .field("PlayerMeshObjs", &Playerselection::PlayerMeshObjs)
            .field("PlayerNameText", &Playerselection::PlayerNameText)
            .field("PlayerPriceDisplayText", &Playerselection::PlayerPriceDisplayText)
            .field("headingText", &Playerselection::headingText)
            .operation("OnButtonClick", &Playerselection::OnButtonClick);
    }

private:
    void showOnly(int index);
    SettingsStore& store() const;
};

// What the selection shows of a vehicle of the catalogue, and what it charges.
struct SelectionVehicle {
    std::string name;   // name and top speed
    std::string price;  // price, or "FREE "
    int cost;
};
// Vehicles 0-5; none for any other number.
std::optional<SelectionVehicle> selectionVehicle(int index);

}  // namespace cr
