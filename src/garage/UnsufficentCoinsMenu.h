#pragma once
// The menu's other not-enough-coins popup. "Ok" (this popup's own spelling) closes it and
// brings back the panel that opened it (`returnPanel`, when set).
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class UnsufficentCoinsMenu : public Behaviour {
public:
    Handle<GameObject> UnsufficentMenu;
    Handle<GameObject> returnPanel;

    void OnButtonClick(std::string ButtonName);

    static void describe(Describe<UnsufficentCoinsMenu>& d) {
        d.field("UnsufficentMenu", &UnsufficentCoinsMenu::UnsufficentMenu)
            .field("returnPanel", &UnsufficentCoinsMenu::returnPanel)
            .operation("OnButtonClick", &UnsufficentCoinsMenu::OnButtonClick);
    }
};

}  // namespace cr
