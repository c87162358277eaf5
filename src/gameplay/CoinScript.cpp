#include "gameplay/CoinScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "state/GlobalVariable.h"

namespace cr {

void CoinScript::update() {
    // The turn about z alone: the same quaternion as an euler turn of (0, 0, angle), without
    // composing two turns of nothing into it every frame.
    Transform& t = transform();
    Quat turn = Quat::angleAxis(static_cast<float>(speed) * time().frameSeconds(), Vec3::forward());
    t.setLocalRotation(t.localRotation() * turn);
}

void CoinScript::onTriggerEnter(Collider& /*other*/) {
    auto* sound = getComponent<AudioSource>();
    if (sound != nullptr) {
        sound->Play();
    }
    GlobalVariable::totCoin += 1;
    if (GameObject* effect = blastPart.get()) {
        GameObject& copy =
            scene().instantiate(*effect, transform().position(), transform().rotation());
        scene().destroy(copy, kEffectSeconds);
    }
    // The coin goes once its sound has played out; without a sound, at the end of the frame.
    scene().destroy(gameObject(), sound != nullptr ? sound->clip.length() : 0.0f);
}

}  // namespace cr
