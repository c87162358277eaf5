/*
 * Pays a coin reward for a day button and keeps the progress in the settings store: a running
 * count that picks the reward, and a mark per calendar day that blocks a second payment. start
 * reads both to decide whether the panel gives way to the main menu, and a press goes through
 * CheckPlayerDaysPlayed to giveMoney, which pays into the shared wallet.
 */
#include "frontend/dailyBonus.h"

#include <iterator>

#include "frontend/MainMenuScreens.h"
#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/TotalCoins.h"

namespace cr {

namespace {

// Computed afresh at each use: the menu may stay open over midnight.
SettingKey<std::string> todayKey(const Engine& engine) {
    return keys::dayAwarded(engine.get<App>().localDate().dayOfYear);
}

}  // namespace

bool dailyBonus::todayAwarded() const {
    // Any non-empty stored text counts as paid; the wording itself is not compared.
    return !readSetting(engine().get<SettingsStore>(), todayKey(engine())).empty();
}

void dailyBonus::start() {
    const int claimed = readSetting(engine().get<SettingsStore>(), keys::AlreadyGivenDayCount);
    if (claimed >= static_cast<int>(std::size(kRewards))) {
        gotToMainMenu();
    }
    if (todayAwarded()) {
        gotToMainMenu();
    }
    // All covers go up first, then the one at the claimed count comes off: with 1 claimed,
    // dayLocks[1], the second, is open.
    for (const Handle<GameObject>& cover : dayLocks) {
        showPanel(cover, true);
    }
    if (claimed >= 0 && claimed < static_cast<int>(dayLocks.size())) {
        showPanel(dayLocks[static_cast<std::size_t>(claimed)], false);
    }
}

void dailyBonus::OnbuttonClick(std::string buttonname) {
    // The four names act alike, because the stored count and not the button picks the reward.
    if (buttonname == "day1" || buttonname == "day2" || buttonname == "day3" ||
        buttonname == "day4") {
        CheckPlayerDaysPlayed();
    }
}

void dailyBonus::CheckPlayerDaysPlayed() {
    SettingsStore& store = engine().get<SettingsStore>();
    const int claimed = readSetting(store, keys::AlreadyGivenDayCount);
    engine().log().debug(" player played count " + std::to_string(claimed));
    // The count is a zero-based index into kRewards, so 2 claimed selects 30; the bounds keep a
    // count of 4 or more from reading past the array.
    if (claimed >= 0 && claimed < static_cast<int>(std::size(kRewards))) {
        giveMoney(kRewards[claimed]);
    }
    gotToMainMenu();
    writeSetting(store, keys::AlreadyGivenDayCount, claimed + 1);
}

void dailyBonus::giveMoney(int money) {
    if (todayAwarded()) {
        return;
    }
    TotalCoins* wallet = TotalCoins::Static.get();
    if (wallet == nullptr) {
        // No wallet in the scene: nothing is paid, so the day is not marked either.
        engine().log().error("daily reward: the scene has no coin wallet");
        return;
    }
    wallet->AddCoins(money);
    engine().log().debug("player awarded " + std::to_string(wallet->getCoinCount()));
    writeSetting(engine().get<SettingsStore>(), todayKey(engine()), std::string("Awarded"));
}

void dailyBonus::gotToMainMenu() {
    showPanel(mainMenu, true);
    showPanel(dailerewardmenu, false);
}

}  // namespace cr
