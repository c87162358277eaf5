/*
 * The store holds the real balance: a change reads it, adds, clamps and writes it back. AddCoins
 * and SubtractCoins then call UpdateCoins, which copies the stored value into totalCoins and the
 * label. A direct call to addToWallet changes the store alone, so the label shows the old balance
 * until the next UpdateCoins.
 */
#include "state/TotalCoins.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "state/Settings.h"

namespace cr {

int addCoinsSaturated(int balance, long long change) {
    // Added in long long so that int-sized amounts cannot overflow: 2147483647 + 10000 is
    // 2147493647, which the clamp brings back to 2147483647.
    long long sum = static_cast<long long>(balance) + change;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void addToWallet(SettingsStore& store, long long change) {
    writeSetting(store, keys::TotalCoins,
                 addCoinsSaturated(readSetting(store, keys::TotalCoins), change));
}

SettingsStore& TotalCoins::store() const {
    return engine().get<SettingsStore>();
}

void TotalCoins::start() {
    UpdateCoins();
    Static = this;
}

void TotalCoins::update() {
    const Input& input = engine().get<Input>();
    if (input.getKeyDown(Key::P)) {
        AddCoins(10000);
    }
    if (input.getKeyDown(Key::Q)) {
        store().deleteAll();
    }
}

void TotalCoins::UpdateCoins() {
    totalCoins = readSetting(store(), keys::TotalCoins);
    if (Text* label = TotalCoinstext.get()) {
        label->text = std::to_string(totalCoins);
    }
}

void TotalCoins::AddCoins(int AddingCoins) {
    addToWallet(store(), AddingCoins);
    UpdateCoins();
}

void TotalCoins::SubtractCoins(int SubtractingCoins) {
    // Widened before the sign changes, because the negated lowest int does not fit in an int.
    addToWallet(store(), -static_cast<long long>(SubtractingCoins));
    UpdateCoins();
}

// Reads the store and not totalCoins, so payments made elsewhere are counted.
int TotalCoins::getCoinCount() {
    return readSetting(store(), keys::TotalCoins);
}

void TotalCoins::ClearCoins() {
    store().deleteAll();
}

}  // namespace cr
