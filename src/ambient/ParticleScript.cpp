/*
 * Calls Play on the object's own particle system at start, if it has one.
 */
#include "ambient/ParticleScript.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace cr {

void ParticleScript::start() {
    if (ParticleSystem* effect = getComponent<ParticleSystem>()) {
        effect->Play();
    }
}

}  // namespace cr
