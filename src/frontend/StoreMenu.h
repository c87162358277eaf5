/*
 * Connects the store's panels, labels and indicators to its button operations. The scene fills the
 * described fields by name; both buy operations then pack their own settings keys, indicators and
 * label into a PowerUp for the private buy.
 */
#pragma once
// The power-up store: magnet and coin multiplier, four levels each, bought with coins at a
// price that rises by a fixed step per level. Nothing else reads the levels yet.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"
#include "state/SettingsKeys.h"

namespace cr {

class StoreMenu : public Behaviour {
public:
    // The top level: a purchase goes through at levels up to 3, so the last one stores 4.
    static constexpr int kLevels = 4;

    // Entry i stands for level i + 1, in both indicator lists.
    std::vector<Handle<GameObject>> MagnetIndicators;
    std::vector<Handle<GameObject>> multiplierIndicators;
    Handle<GameObject> unSufficentCoinsParent;
    Handle<GameObject> mainMenuParent;
    Handle<GameObject> StoreMenuParent;
    Handle<Text> magnetCostText;
    Handle<Text> multiplierCostText;
    // Written when a purchase is tried at the top level, not when the store opens; the same holds
    // for MultiplayerFull.
    Handle<Text> MagnetFull;
    Handle<Text> MultiplayerFull;

    void start() override;
    void update() override;

    void OnButtonClick(std::string ButtonName);
    void IncraseMagnetPower();
    void IncraseMultipiler();

    static void describe(Describe<StoreMenu>& d) {
        d.field("MagnetIndicators", &StoreMenu::MagnetIndicators)
            .field("multiplierIndicators", &StoreMenu::multiplierIndicators)
            .field("unSufficentCoinsParent", &StoreMenu::unSufficentCoinsParent)
            .field("mainMenuParent", &StoreMenu::mainMenuParent)
            .field("StoreMenuParent", &StoreMenu::StoreMenuParent)
            .field("magnetCostText", &StoreMenu::magnetCostText)
            .field("multiplierCostText", &StoreMenu::multiplierCostText)
            .field("MagnetFull", &StoreMenu::MagnetFull)
            .field("MultiplayerFull", &StoreMenu::MultiplayerFull)
            .operation("OnButtonClick", &StoreMenu::OnButtonClick)
            .operation("IncraseMagnetPower", &StoreMenu::IncraseMagnetPower)
            .operation("IncraseMultipiler", &StoreMenu::IncraseMultipiler);
    }

private:
    // Holds references to the keys and to the store's own members, so a PowerUp must not outlive
    // the call it is built for. It is filled by position: a new or moved field means changing both
    // callers.
    struct PowerUp {
        const SettingKey<int>& cost;
        int costStep;
        const SettingKey<int>& level;
        const std::vector<Handle<GameObject>>& indicators;
        const Handle<Text>& fullText;
        bool hideStoreFirst;  // the two buy paths order the popup switch differently
    };
    void buy(const PowerUp& item);
};

}  // namespace cr
