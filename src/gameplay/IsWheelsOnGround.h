#pragma once
// On a child of the vehicle: counts, per frame, how long a wheel has been off the ground
// (0.3 a frame) and past 100 puts the vehicle back on the level's start point, every frame
// until all four wheels touch down there. Skid marks show only while all four are down.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/physics/WheelCollider.h"

namespace cr {

class IsWheelsOnGround : public Behaviour {
public:
    static constexpr int kWheels = 4;
    static constexpr float kTicksPerFrame = 0.3f;
    static constexpr float kTicksLimit = 100.0f;

    std::vector<Handle<WheelCollider>> colliders;  // indices 0..3
    float timeTicks = 0;
    Handle<GameObject> StartPoin;  // the object tagged "StartPoint"; its transform is used
    Handle<GameObject> Skidmarks;
    bool isstartpointonce = false;

    void start() override;
    void update() override;

    static void describe(Describe<IsWheelsOnGround>& d) {
        d.field("colliders", &IsWheelsOnGround::colliders)
            .field("Skidmarks", &IsWheelsOnGround::Skidmarks);
    }

private:
    bool allWheelsGrounded() const;
    void returnToStartPoint();
    void showSkidmarks(bool on);
};

}  // namespace cr
