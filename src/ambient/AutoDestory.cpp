/*
 * Each enabling starts a polling coroutine that waits first and looks afterwards, so with the
 * default delay an effect has half a second before its first check.
 */
#include "ambient/AutoDestory.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace cr {

void AutoDestory::onEnable() {
    startSequence(CheckIfAlive());
}

Sequence AutoDestory::CheckIfAlive() {
    while (true) {
        co_await waitSeconds(delaytime);
        const ParticleSystem* effect = getComponent<ParticleSystem>();
        if (effect == nullptr) {
            // Polling goes on without an effect, but the flag keeps the warning to one per
            // component.
            if (!reported_) {
                reported_ = true;
                engine().log().warning(gameObject().path() +
                                       ": AutoDestory has no particle system to wait for");
            }
            continue;
        }
        if (!effect->isAlive(true)) {
            gameObject().setActive(false);
        }
    }
}

}  // namespace cr
