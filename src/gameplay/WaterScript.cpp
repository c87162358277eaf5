/*
 * Keeps the shared inWater flag, the camera's water effect and the splash sound in step with
 * colliders entering and leaving the volume.
 */
#include "gameplay/WaterScript.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "state/GlobalVariable.h"

namespace cr {

namespace {
// The camera point's third child is its water effect.
constexpr int kWaterEffectChild = 2;
}  // namespace

void WaterScript::start() {
    engine().get<Audio>().setVolume(1);
}

void WaterScript::onTriggerEnter(Collider& other) {
    // After one matching entry, further ones are ignored until an exit clears runOnce, so a
    // vehicle with several such colliders splashes once.
    if (other.gameObject().name().find("coll") == std::string::npos || runOnce) {
        return;
    }
    GlobalVariable::inWater = true;
    showWaterEffect(true);
    if (auto* splash = getComponent<AudioSource>()) {
        splash->Play();
    }
    runOnce = true;
}

void WaterScript::onTriggerExit(Collider& /*other*/) {
    GlobalVariable::inWater = false;
    showWaterEffect(false);
    runOnce = false;
}

void WaterScript::showWaterEffect(bool on) {
    // Looked up on every call, so the effect switched is that of the camera point set at that
    // moment.
    if (GameObject* cameraPoint = GlobalVariable::fellowCam.get()) {
        if (GameObject* effect = cameraPoint->child(kWaterEffectChild)) {
            effect->setActive(on);
        }
    }
}

}  // namespace cr
