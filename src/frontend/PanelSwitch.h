#pragma once
// One button's move from a panel to another, such as the store's not-enough-coins popup's OK:
// the panel that opened the popup comes back.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class PanelSwitch : public Behaviour {
public:
    static constexpr int kKeepScreen = -1;

    Handle<GameObject> hidePanel;
    Handle<GameObject> showPanel;
    // The menu screen value for the panel shown; kKeepScreen leaves the value as it is.
    int screen = kKeepScreen;

    void Switch();

    static void describe(Describe<PanelSwitch>& d) {
        d.field("hidePanel", &PanelSwitch::hidePanel)
            .field("showPanel", &PanelSwitch::showPanel)
            .field("screen", &PanelSwitch::screen)
            .operation("Switch", &PanelSwitch::Switch);
    }
};

}  // namespace cr
