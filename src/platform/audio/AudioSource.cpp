/*
 * Forwards playback to the engine's audio service and keeps no playing state here: the voice count
 * and position are asked for afresh on each call. Enabling, disabling and destroying the component
 * go through the same Play and Stop that callers use.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace cr {

Audio& AudioSource::audio() const {
    return gameObject().engine().get<Audio>();
}

void AudioSource::Play() {
    // A switched-off source makes no sound, as on a device.
    if (isActiveAndEnabled()) {
        audio().play(*this, clip, 1.0f, true);
    }
}

void AudioSource::Stop() {
    audio().stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (isActiveAndEnabled()) {
        audio().play(*this, oneShot, volumeScale, false);
    }
}

bool AudioSource::isPlaying() const {
    return voiceCount() > 0;
}

int AudioSource::voiceCount() const {
    return static_cast<int>(audio().voicesOf(*this).size());
}

// One-shots are passed over, so a source sounding nothing but one-shots reports 0.
double AudioSource::playbackSeconds() const {
    for (const Audio::VoiceInfo& v : audio().voicesOf(*this)) {
        if (v.main) {
            return v.seconds;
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
