#pragma once
// The coin wallet's component in the menu scene: shows the stored balance and changes it.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace cr {

class SettingsStore;

class TotalCoins : public Behaviour {
public:
    static inline Handle<TotalCoins> Static;
    Handle<Text> TotalCoinstext;
    int totalCoins = 0;

    void start() override;
    void update() override;

    void UpdateCoins();
    void AddCoins(int AddingCoins);
    void SubtractCoins(int SubtractingCoins);
    int getCoinCount();
    void ClearCoins();

    static void describe(Describe<TotalCoins>& d) {
        d.field("TotalCoinstext", &TotalCoins::TotalCoinstext)
            .operation("UpdateCoins", &TotalCoins::UpdateCoins)
            .operation("AddCoins", &TotalCoins::AddCoins)
            .operation("SubtractCoins", &TotalCoins::SubtractCoins)
            .operation("ClearCoins", &TotalCoins::ClearCoins);
    }

private:
    SettingsStore& store() const;
};

// Balance + change, held at the ends of the int range instead of wrapping round.
int addCoinsSaturated(int balance, long long change);
// The stored wallet changed by `change`, saturating: every payment and reward goes through here.
void addToWallet(SettingsStore& store, long long change);

}  // namespace cr
