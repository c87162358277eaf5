#pragma once
// The daily reward panel: up to four rewards (10, 20, 30, 40 coins), each on a calendar day
// not yet paid. Days are told apart by their day of the year from the app's local date, so
// the same day a year later counts as paid.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class dailyBonus : public Behaviour {
public:
    static constexpr int kRewards[] = {10, 20, 30, 40};

    Handle<GameObject> mainMenu;
    Handle<GameObject> dailerewardmenu;
    std::vector<Handle<GameObject>> dayLocks;

    void start() override;

    void OnbuttonClick(std::string buttonname);
    void CheckPlayerDaysPlayed();
    void giveMoney(int money);
    void gotToMainMenu();

    static void describe(Describe<dailyBonus>& d) {
        d.field("mainMenu", &dailyBonus::mainMenu)
            .field("dailerewardmenu", &dailyBonus::dailerewardmenu)
            .field("dayLocks", &dailyBonus::dayLocks)
            .operation("OnbuttonClick", &dailyBonus::OnbuttonClick)
            .operation("CheckPlayerDaysPlayed", &dailyBonus::CheckPlayerDaysPlayed)
            .operation("giveMoney", &dailyBonus::giveMoney)
            .operation("gotToMainMenu", &dailyBonus::gotToMainMenu);
    }

private:
    bool todayAwarded() const;
};

}  // namespace cr
