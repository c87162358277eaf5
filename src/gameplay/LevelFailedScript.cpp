/*
 * Turns a collider's entry into a failed level by writing shared GlobalVariable flags, then plays
 * the sound and asks for the ad, skipping either if it is absent.
 */
#include "gameplay/LevelFailedScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "state/GlobalVariable.h"

namespace cr {

void LevelFailedScript::start() {
    ads = scene().findObjectOfType<AdController>();
}

void LevelFailedScript::onTriggerEnter(Collider& other) {
    const std::string& name = other.gameObject().name();
    // Checkpoints may overlap a fail volume; they and the ground never count.
    if (name == "Terrain" || name.find("cp") != std::string::npos || GlobalVariable::levelComp) {
        // The "cp" test matches anywhere in the name and is case-sensitive: "cp3" and "lastcp" are
        // ignored, "CP3" is not.
        return;
    }
    GlobalVariable::levelFailed = true;
    GlobalVariable::isHandBrake = true;
    if (auto* sound = getComponent<AudioSource>()) {
        sound->Play();
    }
    GlobalVariable::camHeight = 20;
    if (AdController* ad = ads.get()) {
        ad->showVideoAd();
    }
}

}  // namespace cr
