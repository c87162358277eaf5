#pragma once
// Switches its object's mesh renderer off for good once no camera sees the object: nothing
// switches it on again, so the object stays undrawn for the rest of the scene.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class IncreaseFPS : public Behaviour {
public:
    void onBecameInvisible() override;

    static void describe(Describe<IncreaseFPS>&) {}
};

}  // namespace cr
