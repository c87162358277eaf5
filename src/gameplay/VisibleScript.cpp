/*
 * Switches the mesh renderer of whatever touches this object. Only the renderer is toggled, so the
 * object stays active and its exit can still be reported.
 */
#include "gameplay/VisibleScript.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/MeshRenderer.h"

namespace cr {

void VisibleScript::show(Collider& other, bool visible) {
    show(other.gameObject(), visible);
}

void VisibleScript::show(GameObject& object, bool visible) {
    if (auto* renderer = object.getComponent<MeshRenderer>()) {
        renderer->setEnabled(visible);
    }
}

void VisibleScript::onCollisionEnter(const Collision& collision) {
    show(*collision.gameObject, true);
}

// Repeated during contact, so a renderer switched off meanwhile comes back on.
void VisibleScript::onCollisionStay(const Collision& collision) {
    show(*collision.gameObject, true);
}

void VisibleScript::onCollisionExit(const Collision& collision) {
    show(*collision.gameObject, false);
}

}  // namespace cr
