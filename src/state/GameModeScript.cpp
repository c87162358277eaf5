/*
 * Start copies the stored sound setting into the global volume once and update only polls the back
 * key, so a setting changed later is not heard until applySoundSetting runs again.
 */
#include "state/GameModeScript.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/SceneManager.h"
#include "state/Settings.h"

namespace cr {

namespace {
constexpr int kBackKeyScene = 2;
}

float soundSettingVolume(const SettingsStore& store) {
    // An absent key reads as its default "true", so the game is audible before anything was
    // stored.
    return readSetting(store, keys::Sound) == "true" ? 1.0f : 0.0f;
}

void applySoundSetting(const SettingsStore& store, Audio& audio) {
    audio.setVolume(soundSettingVolume(store));
}

void GameModeScript::start() {
    applySoundSetting(engine().get<SettingsStore>(), engine().get<Audio>());
}

void GameModeScript::update() {
    if (engine().get<Input>().getKeyDown(Key::Escape)) {
        engine().get<SceneManager>().loadScene(kBackKeyScene);
    }
}

}  // namespace cr
