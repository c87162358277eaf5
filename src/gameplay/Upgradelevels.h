#pragma once
// The two buttons of the upgrade scene: back to the menu, or quit the game.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class Upgradelevels : public Behaviour {
public:
    void OnbuttonClick(std::string buttonname);

    static void describe(Describe<Upgradelevels>& d) {
        d.operation("OnbuttonClick", &Upgradelevels::OnbuttonClick);
    }

private:
    static void playClick();
};

}  // namespace cr
