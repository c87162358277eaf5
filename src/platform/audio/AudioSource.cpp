/*
 * Turns a component's play and stop requests into calls on the engine's Audio, and answers
 * questions about playback from the voices Audio lists for this source, so no playback state is
 * kept here. Starting a sound requires an active, enabled source; stopping does not, so onDisable
 * and onDestroy can call it in any state.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace cr {

Audio* AudioSource::audio() const {
    return gameObject().engine().find<Audio>();
}

void AudioSource::Play() {
    // A switched-off source makes no sound, as on a device.
    if (isActiveAndEnabled()) {
        engine().get<Audio>().play(*this, clip, 1.0f, true);
    }
}

void AudioSource::Stop() {
    if (Audio* a = audio()) {
        a->stop(*this);
    }
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (isActiveAndEnabled()) {
        engine().get<Audio>().play(*this, oneShot, volumeScale, false);
    }
}

bool AudioSource::isPlaying() const {
    return voiceCount() > 0;
}

int AudioSource::voiceCount() const {
    Audio* a = audio();
    return a ? static_cast<int>(a->voicesOf(*this).size()) : 0;
}

double AudioSource::playbackSeconds() const {
    if (Audio* a = audio()) {
        for (const Audio::VoiceInfo& v : a->voicesOf(*this)) {
            // One-shots are skipped; only the main voice tells the clip's time.
            if (v.main) {
                return v.seconds;
            }
        }
    }
    return 0;
}

void AudioSource::onEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::onDisable() {
    Stop();
}

void AudioSource::onDestroy() {
    Stop();
}

}  // namespace cr
