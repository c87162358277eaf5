#pragma once
// One checkpoint of a route: the route object's children, in order, with only the next one
// active. A contact moves the route on to the next child and pays 100; the last child marks
// the route complete instead. Progress lives in the level flags, so any checkpoint can read it.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class DestinationScription : public Behaviour {
public:
    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<DestinationScription>& /*d*/) {}
};

}  // namespace cr
