#pragma once
// The finish line: the first "Player" contact unlocks the next level (never lowering the
// stored unlock), starts the in-game UI's finish sequence, freezes the vehicle where it is and
// removes the line, so the finish fires once.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class FinishLineScript : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<FinishLineScript>& /*d*/) {}
};

}  // namespace cr
