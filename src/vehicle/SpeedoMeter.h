/*
 * At start the vehicle index from the settings picks a car from the list and takes its body; each
 * update then projects that body's velocity on its forward axis and turns the needle by the
 * result. Without a body the needle stays where it is.
 */
#pragma once
// Turns the speedometer needle with the chosen vehicle's forward speed.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/physics/RigidBody.h"

namespace cr {

class SpeedoMeter : public Behaviour {
public:
    Handle<GameObject> needle;
    // Degrees of needle per unit of speed: at 2, a speed of 30 gives a Z angle of -60.
    float speedMutlipler = 0;
    // The speed last shown, which is 0 while the vehicle rolls backwards.
    float carGoingspeed = 0;
    Handle<RigidBody> carRigidBody;
    Handle<GameObject> carTransfom;
    std::vector<Handle<GameObject>> cars;

    void start() override;
    void update() override;

    static void describe(Describe<SpeedoMeter>& d) {
        d.field("needle", &SpeedoMeter::needle)
            .field("speedMutlipler", &SpeedoMeter::speedMutlipler)
            .field("carGoingspeed", &SpeedoMeter::carGoingspeed)
            .field("carRigidBody", &SpeedoMeter::carRigidBody)
            .field("carTransfom", &SpeedoMeter::carTransfom)
            .field("cars", &SpeedoMeter::cars);
    }
};

}  // namespace cr
