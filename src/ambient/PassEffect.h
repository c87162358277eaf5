#pragma once
// A celebration where a gate is passed: when something enters its object's trigger, a copy of
// `effect` (an inactive object below it) is placed where the effect sits, switched on with its
// particle systems playing, and removed `seconds` later. The copy stands on its own, so it
// plays on when the gate switches itself off or goes away in the same moment; list this
// component before the gate's own so that it hears the entry first. The ground never counts;
// with `playerOnly` only a collider tagged "Player" does. Once per gate. Looks only: nothing
// happens without a picture to draw.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"

namespace cr {

class PassEffect : public Behaviour {
public:
    Handle<GameObject> effect;
    bool playerOnly = false;
    float seconds = 4.0f;

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<PassEffect>& d) {
        d.field("effect", &PassEffect::effect)
            .field("playerOnly", &PassEffect::playerOnly)
            .field("seconds", &PassEffect::seconds);
    }

private:
    bool played_ = false;
};

}  // namespace cr
