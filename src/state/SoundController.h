#pragma once
// The one place the game plays its sounds through: the button click, named effects on two
// one-shot channels, and the engine and nitro loops switched by enabling their sources.
// Callers reach the current scene's instance through Static, set whenever one is enabled.
// It also holds the whole game silent while the stored sound setting is off.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"

namespace cr {

class SoundController : public Behaviour {
public:
    static inline Handle<SoundController> Static;

    AudioClip ClickSound;
    std::vector<Handle<AudioSource>> audioSources;  // channels 0 and 1
    std::vector<AudioClip> Clips;
    std::vector<std::string> ClipsName;  // entry i names Clips[i]
    Handle<AudioSource> carEngine;
    Handle<AudioSource> nitrousBG;
    float pichvolume = 0;  // written by the vehicle controller; the engine loop's pitch

    void onEnable() override;
    void update() override;

    void playSoundFromName(const std::string& clipName);
    void PlayClickSound();
    void swithAudioSources(const AudioClip& clip);
    void playNitrousSound();
    void stopNitrousSound();
    void muteSounds();
    void resetListner();

    static void describe(Describe<SoundController>& d) {
        d.field("ClickSound", &SoundController::ClickSound)
            .field("audioSources", &SoundController::audioSources)
            .field("Clips", &SoundController::Clips)
            .field("ClipsName", &SoundController::ClipsName)
            .field("carEngine", &SoundController::carEngine)
            .field("nitrousBG", &SoundController::nitrousBG)
            .field("pichvolume", &SoundController::pichvolume)
            .operation("playSoundFromName", &SoundController::playSoundFromName)
            .operation("PlayClickSound", &SoundController::PlayClickSound)
            .operation("playNitrousSound", &SoundController::playNitrousSound)
            .operation("stopNitrousSound", &SoundController::stopNitrousSound)
            .operation("muteSounds", &SoundController::muteSounds)
            .operation("resetListner", &SoundController::resetListner);
    }

private:
    AudioSource* channel(std::size_t index) const;
    void applySoundSwitch();
    void switchLoop(const Handle<AudioSource>& source, const char* field, bool on);
};

}  // namespace cr
