/*
 * Disables the object's own mesh renderer when it leaves view; without one, nothing happens.
 */
#include "ambient/IncreaseFPS.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace cr {

void IncreaseFPS::onBecameInvisible() {
    if (MeshRenderer* mesh = getComponent<MeshRenderer>()) {
        mesh->setEnabled(false);
    }
}

}  // namespace cr
