#pragma once
// Hides the character `nobbel` when the player touches this object's trigger. Every trigger
// contact writes "wrking" to the debug log; the player's writes it twice.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class nobbelcar : public Behaviour {
public:
    Handle<GameObject> nobbel;

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<nobbelcar>& d) { d.field("nobbel", &nobbelcar::nobbel); }
};

}  // namespace cr
