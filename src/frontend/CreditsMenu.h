#pragma once
// The credits panel's Back button. It leaves the menu screen value as it was.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class CreditsMenu : public Behaviour {
public:
    Handle<GameObject> CreditsMenuParent;
    Handle<GameObject> MainMenuParent;

    void OnButtonClick(std::string ButtonName);

    static void describe(Describe<CreditsMenu>& d) {
        d.field("CreditsMenuParent", &CreditsMenu::CreditsMenuParent)
            .field("MainMenuParent", &CreditsMenu::MainMenuParent)
            .operation("OnButtonClick", &CreditsMenu::OnButtonClick);
    }
};

}  // namespace cr
