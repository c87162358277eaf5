/*
 * Declares a component whose panels and click handler are reached by name through describe.
 * chooseMode stays private, so outside callers pick a mode through a button name.
 */
#pragma once
// The control mode panel: on-screen joystick or buttons, stored in "selectionMode", then the
// loading panel.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class ControlSelection : public Behaviour {
public:
    Handle<GameObject> LoadingMenuParent;
    Handle<GameObject> LevelSelectionParent;
    Handle<GameObject> ControlSelectionParent;
    Handle<GameObject> TotalCoinsParent;

    // Names must match exactly, including case; one that matches nothing changes nothing.
    void OnButtonClick(std::string ButtonName);

    static void describe(Describe<ControlSelection>& d) {
        d.field("LoadingMenuParent", &ControlSelection::LoadingMenuParent)
            .field("LevelSelectionParent", &ControlSelection::LevelSelectionParent)
            .field("ControlSelectionParent", &ControlSelection::ControlSelectionParent)
            .field("TotalCoinsParent", &ControlSelection::TotalCoinsParent)
            .operation("OnButtonClick", &ControlSelection::OnButtonClick);
    }

private:
    // Stores mode as given, with no range check, so the caller has to pass a valid value.
    void chooseMode(int mode);
};

}  // namespace cr
