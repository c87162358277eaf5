/*
 * Opens or locks the level buttons from the stored unlock value and carries the player's choice on
 * to the control selection panel. LockLevel compares each button's number, taken from its parent's
 * name, with that value. LoadLevel turns a build index into a scene name and leaves it in the
 * static levelName, which outlives this panel. Panel changes go together with currentScreen, so
 * the two must be kept in step.
 */
#include "frontend/levelSelection.h"

#include <charconv>

#include "frontend/MainMenuScreens.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"

namespace cr {

std::optional<int> levelNumberOf(const GameObject& button) {
    const GameObject* parent = button.parent();
    if (parent == nullptr || parent->name().empty()) {
        return std::nullopt;
    }
    const std::string& name = parent->name();
    int number = 0;
    // The end test makes the whole name count: "12" gives 12, while "12a" stops early and gives
    // none. A number too large for int sets the error and gives none as well.
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size()) {
        return std::nullopt;
    }
    return number;
}

void levelSelection::start() {
    ads = scene().findObjectOfType<AdController>();
    LockLevel();
}

void levelSelection::LockLevel() {
    const int unlocked = readSetting(engine().get<SettingsStore>(), keys::Unlock);
    // Starts at 1: the first entry is left as the scene set it, whatever is stored.
    for (std::size_t i = 1; i < ButtonBlur.size(); ++i) {
        Button* button = ButtonBlur[i].get();
        if (button == nullptr) {
            continue;
        }
        const std::optional<int> number = levelNumberOf(button->gameObject());
        if (!number) {
            // A layout fault: the button stays as the scene left it rather than opening.
            engine().log().error(scene().name() + ": level button " + button->gameObject().path() +
                                 " sits under a parent whose name is not a level number");
            button->interactable = false;
            continue;
        }
        // With 3 stored, the button under "3" opens and the one under "4" is locked.
        if (*number > unlocked) {
            button->interactable = false;
        } else {
            button->interactable = true;
            // The padlock is the button's second child. It is hidden here but not shown in the
            // locking branch, so the scene must start with it visible.
            if (GameObject* padlock = button->gameObject().child(1)) {
                padlock->setActive(false);
            }
        }
    }
}

// The index is looked up before anything changes, so an unknown one leaves the panels, the screen
// value and levelName as they were.
void levelSelection::LoadLevel(int LevelNo) {
    const BuildEntry* entry = engine().get<SceneManager>().buildList().byIndex(LevelNo);
    if (entry == nullptr) {
        engine().log().error(scene().name() + ": no level scene at build index " +
                             std::to_string(LevelNo));
        return;
    }
    levelName = entry->name;
    showPanel(controllselection_parent, true);
    showPanel(LevelSelectionParent, false);
    MainMenuScreens::currentScreen = MainMenuScreens::ControllSelection;
    playMenuClick();
    if (AdController* a = ads.get()) {
        a->showInterstitial();
    }
}

void levelSelection::OnButtonClick(std::string ButtonName) {
    if (ButtonName == "Back") {
        showPanel(LevelSelectionParent, false);
        showPanel(PlayerSelectionMenu, true);
        playMenuClick();
        MainMenuScreens::currentScreen = MainMenuScreens::playerSelectionMenu;
        showPanel(playermeshobgects, true);
    }
}

void levelSelection::UnlockAll() {
    SettingsStore& store = engine().get<SettingsStore>();
    const int count = static_cast<int>(ButtonBlur.size());
    // The last write stands: ten entries leave 10 stored, and a list of one or none writes
    // nothing. The buttons themselves change when LockLevel next runs.
    for (int n = 2; n <= count; ++n) {
        writeSetting(store, keys::Unlock, n);
    }
}

}  // namespace cr
