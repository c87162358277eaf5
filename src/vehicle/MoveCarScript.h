#pragma once
// Drives a traffic vehicle round a loop of waypoints, holding still while it touches anything.
// A vehicle with a moving rigid body and wheel suspensions below it drives on its wheels:
// steering towards the goal, motor torque holding speed / 5 units per second, and the brakes
// on while it is held or this component is off. Anything else is moved along directly.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

class MoveCarScript : public Behaviour {
public:
    float speed = 0;
    std::vector<Handle<GameObject>> path;
    int currentPath = 1;
    float offsetX = 0;
    float offsetY = 0;
    bool isMove = true;
    // Wheeled driving only: a wheeled car cannot hit a point, so it may pass by at this distance.
    float arriveDistance = 1.0f;
    float driveTorque = 600;  // newton-metres per wheel, at most
    float holdBrake = 4000;   // newton-metres per wheel while held
    float maxSteer = 35;      // degrees

    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;

    static void describe(Describe<MoveCarScript>& d) {
        d.field("speed", &MoveCarScript::speed)
            .field("path", &MoveCarScript::path)
            .field("currentPath", &MoveCarScript::currentPath)
            .field("offsetX", &MoveCarScript::offsetX)
            .field("offsetY", &MoveCarScript::offsetY)
            .field("isMove", &MoveCarScript::isMove)
            .field("arriveDistance", &MoveCarScript::arriveDistance)
            .field("driveTorque", &MoveCarScript::driveTorque)
            .field("holdBrake", &MoveCarScript::holdBrake)
            .field("maxSteer", &MoveCarScript::maxSteer);
    }

    // The point being driven to: the waypoint with the offsets, at the vehicle's own height.
    bool goal(Vec3& where) const;

private:
    bool onWheels() const;
    void hold();
};

}  // namespace cr
