#pragma once
// The not-enough-coins popup of the vehicle selection. "ok" closes it and brings back the
// panel that opened it (`returnPanel`, when set), so the player is never left on an empty menu.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class UnsufficentCoinsForPlayerselection : public Behaviour {
public:
    Handle<GameObject> UnsufficentCoinsForPlayerselectionMenu;
    Handle<GameObject> returnPanel;

    void OnButtonClick(std::string ButtonName);

    static void describe(Describe<UnsufficentCoinsForPlayerselection>& d) {
        d.field("UnsufficentCoinsForPlayerselectionMenu",
                &UnsufficentCoinsForPlayerselection::UnsufficentCoinsForPlayerselectionMenu)
            .field("returnPanel", &UnsufficentCoinsForPlayerselection::returnPanel)
            .operation("OnButtonClick", &UnsufficentCoinsForPlayerselection::OnButtonClick);
    }
};

}  // namespace cr
