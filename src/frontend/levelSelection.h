#pragma once
// The level selection panel: one button per level under a parent named with the level's build
// index; buttons above the stored "Unlock" stay locked. Choosing a level only names it: the
// loading panel makes the one scene load, after the control mode has been picked.
#include <optional>
#include <string>
#include <vector>

#include "ads/AdController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"

namespace cr {

class levelSelection : public Behaviour {
public:
    static inline std::string levelName;  // the chosen level's scene name
    Handle<GameObject> PlayerSelectionMenu;
    Handle<GameObject> LevelSelectionParent;
    Handle<GameObject> playermeshobgects;
    Handle<GameObject> controllselection_parent;
    std::vector<Handle<Button>> ButtonBlur;
    Handle<AdController> ads;

    void start() override;

    void LockLevel();
    void LoadLevel(int LevelNo);
    void OnButtonClick(std::string ButtonName);
    void UnlockAll();

    static void describe(Describe<levelSelection>& d) {
        d.field("PlayerSelectionMenu", &levelSelection::PlayerSelectionMenu)
            .field("LevelSelectionParent", &levelSelection::LevelSelectionParent)
            .field("playermeshobgects", &levelSelection::playermeshobgects)
            .field("controllselection_parent", &levelSelection::controllselection_parent)
            .field("ButtonBlur", &levelSelection::ButtonBlur)
            .operation("LockLevel", &levelSelection::LockLevel)
            .operation("LoadLevel", &levelSelection::LoadLevel)
            .operation("OnButtonClick", &levelSelection::OnButtonClick)
            .operation("UnlockAll", &levelSelection::UnlockAll);
    }
};

// A level button's number: its parent's name as a whole decimal number, or none.
std::optional<int> levelNumberOf(const GameObject& button);

}  // namespace cr
