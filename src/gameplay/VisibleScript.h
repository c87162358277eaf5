#pragma once
// A volume that draws what is inside it: an object's mesh renderer is switched on while the
// object is in the trigger (or touches the collider) and off when it leaves.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class VisibleScript : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override { show(other, true); }
    void onTriggerStay(Collider& other) override { show(other, true); }
    void onTriggerExit(Collider& other) override { show(other, false); }
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionStay(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;

    static void describe(Describe<VisibleScript>&) {}

private:
    static void show(Collider& other, bool visible);
    static void show(GameObject& object, bool visible);
};

}  // namespace cr
