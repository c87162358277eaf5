/*
 * Sells two upgrades for coins, with each one's price and level kept in the settings store. Button
 * names lead through a small wrapper to buy, which charges the shared wallet, raises the stored
 * price and level, and lights one more indicator. start rebuilds the lights from the stored
 * levels, and update redraws the prices each frame, so buy need not touch the price labels.
 */
#include "frontend/StoreMenu.h"

#include <algorithm>

#include "frontend/MainMenuScreens.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/TotalCoins.h"

namespace cr {

namespace {

void lightFirst(const std::vector<Handle<GameObject>>& indicators, int count) {
    // A negative count is raised to 0 before the cast, since -1 as an unsigned size would light
    // the whole row. A count of 3 lights indexes 0 to 2; nothing is switched off here.
    const std::size_t lit = static_cast<std::size_t>(std::max(count, 0));
    for (std::size_t i = 0; i < std::min(lit, indicators.size()); ++i) {
        showPanel(indicators[i], true);
    }
}

}  // namespace

void StoreMenu::start() {
    const SettingsStore& store = engine().get<SettingsStore>();
    lightFirst(MagnetIndicators, readSetting(store, keys::MagnetPower));
    lightFirst(multiplierIndicators, readSetting(store, keys::Multiplier));
}

void StoreMenu::update() {
    SettingsStore& store = engine().get<SettingsStore>();
    if (Text* t = magnetCostText.get()) {
        t->text = std::to_string(readSetting(store, keys::MagnetCost));
    }
    if (Text* t = multiplierCostText.get()) {
        t->text = " " + std::to_string(readSetting(store, keys::MultiplierCost));
    }
    // Developer key: start every stored setting again from its default.
    if (engine().get<Input>().getKey(Key::D)) {
        store.deleteAll();
    }
}

void StoreMenu::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "Magnet") {
        engine().log().debug("Clicked on buy item1");
        IncraseMagnetPower();
        playMenuClick();
    } else if (ButtonName == "BuyMultiplier") {
        engine().log().debug("Clicked on buy item2");
        IncraseMultipiler();
        playMenuClick();
    } else if (ButtonName == "Back") {
        showPanel(StoreMenuParent, false);
        showPanel(mainMenuParent, true);
        playMenuClick();
    }
}

void StoreMenu::IncraseMagnetPower() {
    // Each purchase adds 500 to the stored price, so a price of 1000 becomes 1500 for the next
    // level.
    buy({keys::MagnetCost, 500, keys::MagnetPower, MagnetIndicators, MagnetFull, false});
}

void StoreMenu::IncraseMultipiler() {
    buy({keys::MultiplierCost, 1000, keys::Multiplier, multiplierIndicators, MultiplayerFull,
         true});
}

void StoreMenu::buy(const PowerUp& item) {
    SettingsStore& store = engine().get<SettingsStore>();
    TotalCoins* wallet = TotalCoins::Static.get();
    // Without a wallet the balance reads as 0, and the null test below still blocks a purchase
    // priced at 0.
    const int balance = wallet != nullptr ? wallet->totalCoins : 0;
    const int price = readSetting(store, item.cost);
    const int level = readSetting(store, item.level);
    if (wallet != nullptr && balance >= price && level <= kLevels - 1) {
        wallet->SubtractCoins(price);
        writeSetting(store, item.cost, price + item.costStep);
        // The level before the purchase is also the index of the next light: at level 2,
        // indicators[2] comes on and 3 is stored, matching what start lights next time.
        if (level >= 0 && static_cast<std::size_t>(level) < item.indicators.size()) {
            showPanel(item.indicators[static_cast<std::size_t>(level)], true);
        }
        writeSetting(store, item.level, level + 1);
    } else if (level >= kLevels) {
        // Tested before the coin shortage, so a full upgrade says so even to a player who could
        // not pay.
        if (Text* t = item.fullText.get()) {
            t->text = "Full";
        }
    } else if (item.hideStoreFirst) {
        showPanel(StoreMenuParent, false);
        showPanel(unSufficentCoinsParent, true);
    } else {
        showPanel(unSufficentCoinsParent, true);
        showPanel(StoreMenuParent, false);
    }
}

}  // namespace cr
