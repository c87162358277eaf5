#pragma once
// The sensor trigger of a traffic car: holds the car while something is in it and lets it go
// 2 s after each exit. Every exit starts its own release, even if something came back since.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class StopTraffic : public Behaviour {
public:
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    Sequence WaitAndPrint(float waitTime, Handle<GameObject> obj);

    static void describe(Describe<StopTraffic>&) {}
};

}  // namespace cr
