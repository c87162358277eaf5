#pragma once
// On a player vehicle driven by the vehicle-physics controller: a pause key freezes it in the
// air or on the road and gives it back its velocities when released; a traffic car whose "Car"
// sensor touches the vehicle's trigger stops while they touch.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"

namespace cr {

class RigidbodyPause : public Behaviour {
public:
    bool pause = false;
    int key = Key::P;
    Handle<RigidBody> m_rigidbody;
    bool m_pausedState = false;
    Vec3 m_velocity;
    Vec3 m_angularVelocity;
    Handle<VehicleController> m_vehicle;

    void onEnable() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<RigidbodyPause>& d) {
        d.field("pause", &RigidbodyPause::pause).field("key", &RigidbodyPause::key);
    }

private:
    void switchWheels(bool on);
};

}  // namespace cr
