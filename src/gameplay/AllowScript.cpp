#include "gameplay/AllowScript.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace cr {

void AllowScript::onTriggerEnter(Collider& other) {
    if (other.gameObject().name().find("root") == std::string::npos) {
        return;
    }
    obj = &other.gameObject();
    invoke("waitForAnimation", 1.0f);
}

void AllowScript::waitForAnimation() {
    GameObject* target = obj.get();
    if (target == nullptr) {
        return;
    }
    // The "root" collider may sit below the body it belongs to.
    if (RigidBody* body = target->getComponentInParent<RigidBody>()) {
        body->setKinematic(true);
    }
}

}  // namespace cr
