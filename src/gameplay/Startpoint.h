#pragma once
// A trigger child of the vehicle: touching a "Container" sends the vehicle back to a
// checkpoint at the cost of a chance. Reset is also the in-game "Replay" button's recovery.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"

namespace cr {

class Startpoint : public Behaviour {
public:
    static inline Handle<Startpoint> Static;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    void Reset();

    static void describe(Describe<Startpoint>& d) { d.operation("Reset", &Startpoint::Reset); }
};

}  // namespace cr
