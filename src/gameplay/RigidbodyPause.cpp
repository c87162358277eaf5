/*
 * The key flips a flag once per press, and the next physics step carries the change over to the
 * body, the vehicle controller and the wheels. A second flag records what was last applied, so a
 * change is acted on once and two flips between steps cancel out. Separately, the trigger
 * callbacks switch a traffic car's mover off on contact and on again afterwards.
 */
#include "gameplay/RigidbodyPause.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/MoveCarScript.h"

namespace cr {

namespace {

// Descends through the children, so wheels below the first level are reached too.
void forEachWheel(GameObject& object, const std::function<void(WheelCollider&)>& visit) {
    for (WheelCollider* w : object.getComponents<WheelCollider>()) {
        visit(*w);
    }
    for (GameObject* child : object.children()) {
        forEachWheel(*child, visit);
    }
}

// The tag is on the sensor but the mover is on its parent. Null means the collider is not a
// traffic car's, and both callbacks then do nothing.
MoveCarScript* trafficMover(Collider& sensor) {
    if (!sensor.gameObject().compareTag("Car")) {
        return nullptr;
    }
    GameObject* car = sensor.gameObject().parent();
    return car != nullptr ? car->getComponent<MoveCarScript>() : nullptr;
}

}  // namespace

void RigidbodyPause::onEnable() {
    m_rigidbody = gameObject().getComponent<RigidBody>();
    m_vehicle = gameObject().getComponent<VehicleController>();
}

void RigidbodyPause::update() {
    if (engine().get<Input>().getKeyDown(key)) {
        pause = !pause;
    }
}

void RigidbodyPause::switchWheels(bool on) {
    forEachWheel(gameObject(), [on](WheelCollider& w) { w.setEnabled(on); });
}

void RigidbodyPause::fixedUpdate() {
    RigidBody* body = m_rigidbody.get();
    if (body == nullptr) {
        return;
    }
    if (pause && !m_pausedState) {
        // Both velocities are read before the body turns kinematic, which would lose them.
        m_velocity = body->velocity();
        m_angularVelocity = body->angularVelocity();
        m_pausedState = true;
        body->setKinematic(true);
        if (VehicleController* vehicle = m_vehicle.get()) {
            vehicle->setEnabled(false);
            switchWheels(false);
        }
    } else if (!pause && m_pausedState) {
        body->setKinematic(false);
        if (VehicleController* vehicle = m_vehicle.get()) {
            switchWheels(true);
            vehicle->setEnabled(true);
        }
        // The body has to be dynamic again by now, as a kinematic one ignores forces.
        // VelocityChange leaves mass out, so the stored values go in unscaled.
        body->addForce(m_velocity, ForceMode::VelocityChange);
        body->addTorque(m_angularVelocity, ForceMode::VelocityChange);
        m_pausedState = false;
    }
}

void RigidbodyPause::onTriggerEnter(Collider& other) {
    if (MoveCarScript* mover = trafficMover(other)) {
        mover->setEnabled(false);
    }
}

void RigidbodyPause::onTriggerExit(Collider& other) {
    if (MoveCarScript* mover = trafficMover(other)) {
        engine().log().debug("working well");
        mover->setEnabled(true);
    }
}

}  // namespace cr
