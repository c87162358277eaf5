#pragma once
// The level-finished panel: fills in the race time, best time and coins, pays the finishing
// reward and reveals the panel's buttons.
#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace cr {

class GameEnd : public Behaviour {
public:
    static inline Handle<GameEnd> Static;
    Handle<Text> finalTime;
    Handle<Text> bestTime;
    Handle<Text> price;
    Handle<GameObject> buttonGroup;
    static inline std::function<void()> showAds;

    void start() override;

    void setValue();
    void showButtons();
    void lateShow();
    static std::string setTimeFormate(int time);

    static void describe(Describe<GameEnd>& d) {
        d.field("finalTime", &GameEnd::finalTime)
            .field("bestTime", &GameEnd::bestTime)
            .field("price", &GameEnd::price)
            .field("buttonGroup", &GameEnd::buttonGroup)
            .operation("setValue", &GameEnd::setValue)
            .operation("showButtons", &GameEnd::showButtons)
            .operation("lateShow", &GameEnd::lateShow);
    }
};

}  // namespace cr
