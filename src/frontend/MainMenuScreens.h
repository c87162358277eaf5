#pragma once
// The menu screen value every panel writes when it opens, and the one reaction to a change of
// it: the loading panel comes up, or a back key on the frame of the change goes home (or quits
// from home). The value and the last one seen are class-wide, so they outlive the menu scene.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class MainMenuScreens : public Behaviour {
public:
    enum MenuScreens : int {
        mainmenu = 0,
        playerSelectionMenu = 1,
        CredtsMenu = 2,
        ByPopupMenu = 3,
        UnSufficentCoinsMenu = 4,
        LevelSelectionMenu = 5,
        ControllSelection = 6,
        StoreMenu = 7,
        loadingmenu = 9,
    };

    static inline MenuScreens currentScreen = mainmenu;
    static inline MenuScreens lastScreen = mainmenu;
    // The panel the next menu scene opens on: the level selection after the last level's
    // "Next Level", the main menu otherwise. Used once.
    static inline MenuScreens screenOnReturn = mainmenu;

    Handle<GameObject> MainMenuParent;
    Handle<GameObject> LoadingMenuParent;
    Handle<GameObject> PlayerSelectionParent;
    Handle<GameObject> CredtsMenuParent;
    Handle<GameObject> ByPopupMenuParent;
    Handle<GameObject> UnSufficentCoinsMenuParent;
    Handle<GameObject> LevelSelectionMenuParent;
    Handle<GameObject> UnsufficentCoinsForPlayerselectionMenu;
    Handle<GameObject> controllselectionParent;

    void start() override;
    void update() override;
    void DeActive();

    static void describe(Describe<MainMenuScreens>& d) {
        d.field("MainMenuParent", &MainMenuScreens::MainMenuParent)
            .field("LoadingMenuParent", &MainMenuScreens::LoadingMenuParent)
            .field("PlayerSelectionParent", &MainMenuScreens::PlayerSelectionParent)
            .field("CredtsMenuParent", &MainMenuScreens::CredtsMenuParent)
            .field("ByPopupMenuParent", &MainMenuScreens::ByPopupMenuParent)
            .field("UnSufficentCoinsMenuParent", &MainMenuScreens::UnSufficentCoinsMenuParent)
            .field("LevelSelectionMenuParent", &MainMenuScreens::LevelSelectionMenuParent)
            .field("UnsufficentCoinsForPlayerselectionMenu",
                   &MainMenuScreens::UnsufficentCoinsForPlayerselectionMenu)
            .field("controllselectionParent", &MainMenuScreens::controllselectionParent)
            .operation("DeActive", &MainMenuScreens::DeActive);
    }
};

// Shows or hides a panel; a missing one is skipped.
void showPanel(const Handle<GameObject>& panel, bool active);
// The current scene's sound controller's click, when there is one.
void playMenuClick();

}  // namespace cr
