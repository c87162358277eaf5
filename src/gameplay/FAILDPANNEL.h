#pragma once
// On the vehicle: touching the edge of the world ("WorldBounds") stops the game at once with
// the fail panel; only a panel button resumes or leaves.
#include "ads/AdController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class FAILDPANNEL : public Behaviour {
public:
    Handle<GameObject> faldpannel;
    Handle<AdController> ads;  // the scene's, found at start

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<FAILDPANNEL>& d) {
        d.field("faldpannel", &FAILDPANNEL::faldpannel);
    }
};

}  // namespace cr
