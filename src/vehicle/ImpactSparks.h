#pragma once
// Sparks where the vehicle's body strikes something hard enough: a spray of streaks at each
// contact point, thrown off the struck surface, more for a harder knock. Knocks closer together
// than a short gap make one spray. Looks only: nothing happens without a picture to draw.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/render/ParticleSystem.h"

namespace cr {

class ImpactSparks : public Behaviour {
public:
    Handle<ParticleSystem> sparks;
    float sparksFrom = 4.0f;   // closing speed, metres a second, of the softest knock that sparks
    float sparksFull = 15.0f;  // closing speed that throws the most
    int most = 24;             // sparks a contact point throws at most

    void onCollisionEnter(const Collision& collision) override;

    static void describe(Describe<ImpactSparks>& d) {
        d.field("sparks", &ImpactSparks::sparks)
            .field("sparksFrom", &ImpactSparks::sparksFrom)
            .field("sparksFull", &ImpactSparks::sparksFull)
            .field("most", &ImpactSparks::most);
    }

private:
    double lastSpray_ = -1;
};

}  // namespace cr
