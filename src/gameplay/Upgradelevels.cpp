/*
 * Maps a button's name to a scene load or to quitting, each with a click sound. A name that
 * matches neither does nothing and makes no sound.
 */
#include "gameplay/Upgradelevels.h"

#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"
#include "state/SoundController.h"

namespace cr {

void Upgradelevels::OnbuttonClick(std::string buttonname) {
    if (buttonname == "Home") {
        engine().get<SceneManager>().loadSceneAsync("MainMenu");
        playClick();
    } else if (buttonname == "Exit") {
        playClick();
        engine().quit();
    }
}

void Upgradelevels::playClick() {
    if (SoundController* sound = SoundController::Static.get()) {
        sound->PlayClickSound();
    }
}

}  // namespace cr
