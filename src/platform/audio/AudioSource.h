#pragma once
// A sound emitter on a scene object: its own clip (played, looped, stopped) plus any number of
// one-shots layered over it. A source sounds only while it is active and enabled: enabling it
// starts its clip when playOnAwake is set, disabling it (or its object) silences everything.
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class Audio;

class AudioSource : public Behaviour {
public:
    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;  // start `clip` every time the source becomes enabled
    float volume = 1;          // 0..1 (values outside are held there when mixed)
    float pitch = 1;           // kept as written; negative plays backwards

    // Restarts `clip` from its beginning (its end, at a negative pitch); one-shots go on.
    void Play();
    // Silences the clip and every one-shot.
    void Stop();
    // Adds `oneShot` once at volume × volumeScale, over whatever the source already sounds.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    // True while the clip or any one-shot is still sounding.
    bool isPlaying() const;
    // How many sounds the source has going: its clip and its one-shots.
    int voiceCount() const;
    // Seconds into `clip` (0 when it is not playing).
    double playbackSeconds() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(Describe<AudioSource>& d) {
        d.field("clip", &AudioSource::clip)
            .field("loop", &AudioSource::loop)
            .field("playOnAwake", &AudioSource::playOnAwake)
            .field("volume", &AudioSource::volume)
            .field("pitch", &AudioSource::pitch)
            .operation("Play", &AudioSource::Play)
            .operation("Stop", &AudioSource::Stop);
    }

private:
    Audio& audio() const;
};

}  // namespace cr
