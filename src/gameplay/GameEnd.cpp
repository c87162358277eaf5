#include "gameplay/GameEnd.h"

#include <algorithm>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/RaceClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "state/TotalCoins.h"

namespace cr {
namespace {

void setLabel(const Handle<Text>& label, std::string text) {
    if (Text* t = label.get()) {
        t->text = std::move(text);
    }
}

}  // namespace

void GameEnd::start() {
    Static = this;
    if (GameObject* buttons = buttonGroup.get()) {
        buttons->setActive(false);
    }
    setValue();
}

void GameEnd::setValue() {
    // The panel opens from the level's finish, which has just recorded both times.
    const Ace_IngameUiControl* ui = Ace_IngameUiControl::Static.get();
    const float raceTime = ui != nullptr ? ui->currentRaceTime : 0.0f;
    const float best = ui != nullptr ? ui->BestRaceTime : 0.0f;

    const ClockReading race = readClock(raceTime);
    setLabel(finalTime, setTimeFormate(race.minutes) + "M   " + setTimeFormate(race.seconds) + "S");
    const ClockReading bestClock = readClock(best);
    setLabel(bestTime,
             std::to_string(bestClock.minutes) + "M " + std::to_string(bestClock.seconds) + "S");
    setLabel(price, std::to_string(GlobalVariable::totCoin));

    // A race of 75.9 s hands over 20 + 75 = 95, the fraction being cut off; without the in-game UI
    // the time is 0 and the sum 20.
    SettingsStore& store = engine().get<SettingsStore>();
    // The race time in whole seconds, held in range so a broken clock cannot overflow the sum.
    addToWallet(store, 20 + static_cast<long long>(std::clamp(raceTime, -1e9f, 1e9f)));
    showButtons();
}

void GameEnd::showButtons() {
    if (GameObject* buttons = buttonGroup.get()) {
        buttons->setActive(true);
    }
    SettingsStore& store = engine().get<SettingsStore>();
    writeSetting(store, keys::levelFinished(scene().name()), 1);
    // The finish's last write: what the finish line and GameFinish held goes out in this
    // frame's commit.
    store.releaseCommits();
    invoke("lateShow", 1.0f);
}

void GameEnd::lateShow() {
    // Calling an empty std::function throws, so the call is skipped when no hook has been set.
    if (showAds) {
        showAds();
    }
}

std::string GameEnd::setTimeFormate(int time) {
    return twoDigits(time);
}

}  // namespace cr
