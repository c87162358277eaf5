#pragma once
// A gate volume: one second after an object with "root" in its name arrives, the last such
// object to arrive is held where it is (its body turns kinematic) for the rest of the scene.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class AllowScript : public Behaviour {
public:
    Handle<GameObject> obj;

    void onTriggerEnter(Collider& other) override;
    void waitForAnimation();

    static void describe(Describe<AllowScript>& d) {
        d.operation("waitForAnimation", &AllowScript::waitForAnimation);
    }
};

}  // namespace cr
