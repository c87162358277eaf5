#include "state/SoundController.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "state/GameModeScript.h"
#include "state/Settings.h"

namespace cr {

void SoundController::onEnable() {
    Static = this;
    applySoundSwitch();
}

void SoundController::update() {
    if (AudioSource* engineLoop = carEngine.get()) {
        engineLoop->pitch = pichvolume;  // as written, negative values included
    }
    applySoundSwitch();
}

void SoundController::applySoundSwitch() {
    // The volume is the scenes' own (the menu turns it up whatever is stored); the stored
    // setting silences everything on top of it, music and engine included. Read every frame
    // from the store's copy in memory, so a change is heard at once.
    const SettingsStore* store = engine().find<SettingsStore>();
    Audio* audio = engine().find<Audio>();
    if (store != nullptr && audio != nullptr) {
        audio->setMuted(readSetting(*store, keys::Sound) != "true");
    }
}

void SoundController::playSoundFromName(const std::string& clipName) {
    auto named = std::find(ClipsName.begin(), ClipsName.end(), clipName);
    // With no match the index equals ClipsName.size(). The second test refuses a name that has no
    // clip: with six names and five clips, the sixth name has index 5.
    const auto index = static_cast<std::size_t>(named - ClipsName.begin());
    if (named == ClipsName.end() || index >= Clips.size()) {
        // Every name the game passes is listed in its scenes; anything else plays nothing.
        engine().log().warning(gameObject().path() + ": SoundController has no sound named \"" +
                               clipName + "\"");
        return;
    }
    swithAudioSources(Clips[index]);
}

void SoundController::PlayClickSound() {
    swithAudioSources(ClickSound);
}

void SoundController::swithAudioSources(const AudioClip& clip) {
    AudioSource* first = channel(0);
    // Channel 1 is taken only while channel 0 plays, and is not itself asked whether it is busy,
    // so a third overlapping effect goes there too.
    AudioSource* chosen = first != nullptr && first->isPlaying() ? channel(1) : first;
    if (chosen == nullptr) {
        engine().log().warning(gameObject().path() +
                               ": SoundController needs two one-shot channels in audioSources");
        return;
    }
    chosen->PlayOneShot(clip, 1.0f);
}

void SoundController::playNitrousSound() {
    switchLoop(nitrousBG, "nitrousBG", true);
}
void SoundController::stopNitrousSound() {
    switchLoop(nitrousBG, "nitrousBG", false);
}
// Only the engine loop is switched off; the nitro loop and the effect channels are left as they
// are.
void SoundController::muteSounds() {
    switchLoop(carEngine, "carEngine", false);
}
void SoundController::resetListner() {
    switchLoop(carEngine, "carEngine", true);
}

// Null stands for both an index past the list and an entry whose handle is empty, so callers need
// one test.
AudioSource* SoundController::channel(std::size_t index) const {
    return index < audioSources.size() ? audioSources[index].get() : nullptr;
}

void SoundController::switchLoop(const Handle<AudioSource>& source, const char* field, bool on) {
    // The loops play while enabled, so switching the component is switching the sound.
    if (AudioSource* loop = source.get()) {
        loop->setEnabled(on);
        return;
    }
    engine().log().warning(gameObject().path() + ": SoundController has no " + field + " source");
}

}  // namespace cr
