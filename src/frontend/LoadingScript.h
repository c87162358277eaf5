#pragma once
// Moves straight on from its scene to the next one in build order.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class LoadingScript : public Behaviour {
public:
    void start() override;

    static void describe(Describe<LoadingScript>& /*d*/) {}
};

}  // namespace cr
