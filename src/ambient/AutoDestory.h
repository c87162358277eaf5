#pragma once
// Switches its object off once its particle effect (with any effects below it) has died out.
// It looks only every `delaytime` seconds of game time, from each enabling until the object is
// switched off; an effect that loops forever keeps its object on. An object without an effect
// of its own is left on.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Sequence.h"

namespace cr {

class AutoDestory : public Behaviour {
public:
    float delaytime = 0.5f;

    void onEnable() override;

    static void describe(Describe<AutoDestory>& d) {
        d.field("delaytime", &AutoDestory::delaytime);
    }

private:
    Sequence CheckIfAlive();
    bool reported_ = false;
};

}  // namespace cr
