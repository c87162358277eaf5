#include "platform/render/ParticleSystem.h"

namespace cr {

void ParticleSystem::onEnable() {
    if (playOnAwake) {
        playing_ = true;
    }
}

}  // namespace cr
