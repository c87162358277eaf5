/*
 * Reacts once to each change of currentScreen, by comparing it with lastScreen in update. start
 * opens the main menu, but a pending screenOnReturn makes the first update replace it with level
 * selection. DeActive hides the listed panels before one is shown, so two of them are not up
 * together.
 */
#include "frontend/MainMenuScreens.h"

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "state/SoundController.h"

namespace cr {

void showPanel(const Handle<GameObject>& panel, bool active) {
    if (GameObject* o = panel.get()) {
        o->setActive(active);
    }
}

void playMenuClick() {
    if (SoundController* sound = SoundController::Static.get()) {
        sound->PlayClickSound();
    }
}

void MainMenuScreens::start() {
    currentScreen = mainmenu;
    DeActive();
    showPanel(MainMenuParent, true);
}

void MainMenuScreens::update() {
    if (screenOnReturn == LevelSelectionMenu) {
        // On the first frame, once every panel has started and set itself up.
        screenOnReturn = mainmenu;
        DeActive();
        showPanel(LevelSelectionMenuParent, true);
        currentScreen = LevelSelectionMenu;
        // Marks the change as seen, so the next update does not react to it.
        lastScreen = currentScreen;
        return;
    }
    if (currentScreen == lastScreen) {
        return;
    }
    const bool backDown = engine().get<Input>().getKeyDown(Key::Escape);
    const int value = currentScreen;
    if (value == mainmenu) {
        if (backDown) {
            DeActive();
            showPanel(MainMenuParent, true);
            engine().get<App>().quit();
        }
    } else if (value == loadingmenu) {
        DeActive();
        showPanel(LoadingMenuParent, true);
    } else if (value >= playerSelectionMenu && value <= StoreMenu) {
        // Covers values 1 to 7; loadingmenu is 9 and has its own branch above.
        if (backDown) {
            DeActive();
            showPanel(MainMenuParent, true);
            currentScreen = mainmenu;
        }
    }
    // Taken after the branches, so a back step that sets mainmenu counts as seen. Otherwise the
    // next frame would enter the mainmenu branch, where a back key quits.
    lastScreen = currentScreen;
}

void MainMenuScreens::DeActive() {
    for (const Handle<GameObject>* panel :
         {&MainMenuParent, &LoadingMenuParent, &PlayerSelectionParent, &CredtsMenuParent,
          &ByPopupMenuParent, &UnSufficentCoinsMenuParent, &LevelSelectionMenuParent,
          &UnsufficentCoinsForPlayerselectionMenu, &controllselectionParent}) {
        showPanel(*panel, false);
    }
}

}  // namespace cr
