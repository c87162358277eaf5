#include "gameplay/CoinScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "state/GlobalVariable.h"

namespace cr {

void CoinScript::update() {
    transform().rotate({0, 0, static_cast<float>(speed) * time().frameSeconds()}, Space::Self);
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
