#pragma once
// Starts the particle effect on its own object when it starts.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class ParticleScript : public Behaviour {
public:
    void start() override;

    static void describe(Describe<ParticleScript>&) {}
};

}  // namespace cr
