#pragma once
// On the car driven by the game's own controller: opens the doors while the car is airborne
// and closes them 1.5 s after it is back over ground, pulls it upright every frame, and makes
// one impact sound and set of hit effects per 0.5 s.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "vehicle/Car.h"

namespace cr {

class CarRayControl : public Behaviour {
public:
    bool carInAir = false;
    Handle<RigidBody> rigidbody;
    Handle<Animator> Playeranimator;
    Handle<GameObject> hitParticleTemplate;
    Handle<Car> carControl;
    float lastOpenTime = 0;
    float lastHitSoundTime = 0;

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

    static void describe(Describe<CarRayControl>& d) {
        d.field("Playeranimator", &CarRayControl::Playeranimator)
            .field("hitParticleTemplate", &CarRayControl::hitParticleTemplate);
    }

private:
    void setDoors(bool open);
};

}  // namespace cr
