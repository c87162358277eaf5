#include "gameplay/CoinScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "state/GlobalVariable.h"

namespace cr {

void CoinScript::update() {
    // The turn about z alone, not an euler turn composing two turns of nothing each frame. That
    // product leaves plain zeros in x and y (and in z at no angle), so they are set here: the
    // same quaternion to the sign of its zeros. It is kept while the angle stays: equal angles
    // give equal turns to the bit (a zero angle of either sign gives +0 in z). Transform and
    // clock are reached through the object inline: this runs for every coin every frame.
    GameObject& coin = gameObject();
    Transform& t = coin.transform();
    float degrees = static_cast<float>(speed) * coin.scene().engine().time().frameSeconds();
    if (degrees != turnDegrees_) {
        turnDegrees_ = degrees;
        turn_ = Quat::angleAxis(degrees, Vec3::forward());
        turn_.x = 0.0f;
        turn_.y = 0.0f;
        turn_.z += 0.0f;
    }
    t.setLocalRotation(t.localRotation() * turn_);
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
