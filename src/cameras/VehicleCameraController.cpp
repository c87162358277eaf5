/*
 * Does two jobs: a body swap spread over timed calls, and the placing of the camera by the current
 * mode. changePlayer freezes the body, waitForAnimation spawns the effect and advances
 * playerIndex, and waitForPart releases and shows the body the index now names. setTarget brings
 * target, the active body and the active controls into line with playerIndex, both on enabling and
 * at the end of a swap. The follow and orbit views keep smoothed state between frames, which
 * onEnable fills first.
 */
#include "cameras/VehicleCameraController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cameras/CameraMath.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

namespace cr {
namespace {

GameObject* entry(const std::vector<Handle<GameObject>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)].get();
}

float pitchOf(Quat rotation) {
    return rotation.eulerAngles().x;
}

}  // namespace

GameObject* VehicleCameraController::player(int index) const {
    return entry(players, index);
}

GameObject* VehicleCameraController::controls(int index) const {
    return entry(control, index);
}

void VehicleCameraController::onEnable() {
    m_transform = &transform();
    // Missing bodies or controls are content errors; the swap then skips what is not there.
    if (!reportedScene_ && (players.size() < 2 || control.size() < players.size())) {
        reportedScene_ = true;
        engine().log().error(gameObject().path() +
                             ": VehicleCameraController needs at least two players and a "
                             "control for each (has " +
                             std::to_string(players.size()) + " players, " +
                             std::to_string(control.size()) + " controls)");
    }
    setTarget();
    m_orbitDistance = orbitSettings.distance;
    m_orbitX = yawOf(m_transform->rotation());
    m_orbitY = pitchOf(m_transform->rotation());
    resetFollow();
}

void VehicleCameraController::resetFollow() {
    if (GameObject* t = target.get()) {
        m_smoothLastPos = t->transform().position();
        // Seeded along the body's nose, so that the first blends start from its present heading
        // rather than from a direction left over by an earlier follow.
        m_smoothVelocity = t->transform().forward() * 2;
        m_smoothTargetAngle = yawOf(t->transform().rotation());
    }
}

// Everything is switched off before the chosen pair is switched on, so an object listed under two
// indices ends up on. The position is handed over after that, because handOverPosition tells the
// new body by its active flag.
void VehicleCameraController::setTarget() {
    for (auto& p : players) {
        if (GameObject* o = p.get()) {
            o->setActive(false);
        }
    }
    for (auto& c : control) {
        if (GameObject* o = c.get()) {
            o->setActive(false);
        }
    }
    target = player(playerIndex);
    if (GameObject* body = target.get()) {
        body->setActive(true);
    }
    if (GameObject* c = controls(playerIndex)) {
        c->setActive(true);
    }
    handOverPosition();
    playState("Crouch2Idle");
}

// Works on the first two bodies only; with playerIndex 2 neither is active and nothing moves. The
// second takes position and rotation from the first, while the first takes the position alone and
// keeps its own rotation.
void VehicleCameraController::handOverPosition() {
    GameObject* first = player(0);
    GameObject* second = player(1);
    if (first == nullptr || second == nullptr) {
        return;
    }
    if (!first->activeSelf() && second->activeSelf()) {
        second->transform().setPosition(first->transform().position());
        second->transform().setRotation(first->transform().rotation());
    } else if (first->activeSelf()) {
        first->transform().setPosition(second->transform().position());
    }
}

void VehicleCameraController::playState(const char* state) {
    if (Animator* a = animate.get()) {
        a->Play(state);
    }
}

void VehicleCameraController::holdActiveBody(bool held) {
    GameObject* body = player(playerIndex);
    if (RigidBody* rb = body != nullptr ? body->getComponent<RigidBody>() : nullptr) {
        rb->setKinematic(held);
    }
}

void VehicleCameraController::changeCameraScript() {
    switch (mode) {
        case Mode::Fixed:
            mode = Mode::SmoothFollow;
            break;
        case Mode::SmoothFollow:
            mode = Mode::MouseOrbit;
            break;
        default:
            mode = Mode::Fixed;
            break;
    }
}

void VehicleCameraController::changePlayer() {
    // Must come before the index moves on, which the isRobot path does within this same call.
    holdActiveBody(true);
    // The swap takes 0.5 + 0.8 = 1.3 s with the crouch and 0.8 s without it.
    if (!isRobot) {
        playState("Idle2Crouch");
        invoke("waitForAnimation", kCrouchSeconds);
    } else {
        waitForAnimation();
    }
    isRobot = !isRobot;
    if (AudioSource* sound = getComponent<AudioSource>()) {
        sound->Play();
    }
}

void VehicleCameraController::waitForAnimation() {
    GameObject* body = player(playerIndex);
    if (GameObject* effect = changePart.get(); effect != nullptr && body != nullptr) {
        GameObject& copy =
            scene().instantiate(*effect, body->transform().position(), Quat::identity());
        scene().destroy(copy, kEffectSeconds);
    }
    // The remainder wraps the index, so two bodies go 0, 1, 0; the empty test prevents a division
    // by zero.
    if (!players.empty()) {
        playerIndex = (playerIndex + 1) % static_cast<int>(players.size());
    }
    invoke("waitForPart", kEffectSeconds);
}

void VehicleCameraController::waitForPart() {
    // playerIndex already names the incoming body, so this releases that one; the outgoing body
    // stays kinematic until its turn comes round again.
    holdActiveBody(false);
    setTarget();
}

void VehicleCameraController::resetCar() {
    transform().setEulerAngles({0, 90, 0});
}

void VehicleCameraController::lateUpdate() {
    if (engine().get<Input>().getKeyDown(changeCameraKey)) {
        changePlayer();
    }
    // Compared here rather than reset in changeCameraScript, so a direct write to mode restarts
    // the follow state too.
    if (mode != m_prevMode) {
        resetFollow();
        m_prevMode = mode;
    }
    switch (mode) {
        case Mode::Fixed:
            runFixed();
            break;
        case Mode::SmoothFollow:
            runSmoothFollow();
            break;
        case Mode::MouseOrbit:
            runMouseOrbit();
            break;
    }
}

void VehicleCameraController::runFixed() {
    GameObject* source = targetFixedPosition.get();
    if (source == nullptr) {
        source = target.get();
    }
    if (source == nullptr) {
        return;
    }
    m_transform->setPosition(source->transform().position());
    m_transform->setRotation(source->transform().rotation());
}

void VehicleCameraController::runSmoothFollow() {
    GameObject* t = target.get();
    if (t == nullptr) {
        return;
    }
    const CameraSmoothFollowSettings& s = smoothFollowSettings;
    const float dt = time().frameSeconds();
    const Vec3 aim = t->transform().position();
    // Paused (no frame time), a moved body would give an infinite speed; keep the last heading.
    if (dt > 0) {
        Vec3 v = (aim - m_smoothLastPos) / dt;
        v.y = 0;
        if (v.length() > 1.0f) {
            // With damping 5 and a 0.02 s frame, t is 0.1: {0, 0, 2} blended with {10, 0, 0} gives
            // {1, 0, 1.8}, which the next line turns into a heading of about 29 degrees.
            m_smoothVelocity = lerp(m_smoothVelocity, v, clamp01(s.velocityDamping * dt));
            m_smoothTargetAngle = std::atan2(m_smoothVelocity.x, m_smoothVelocity.z) * kRadToDeg;
        }
    }
    // Stored even with no frame time, so a move made during a pause does not show up as speed
    // afterwards.
    m_smoothLastPos = aim;
    if (!s.followVelocity) {
        m_smoothTargetAngle = yawOf(t->transform().rotation());
    }
    const float yaw =
        lerpAngle(yawOf(m_transform->rotation()), m_smoothTargetAngle, s.rotationDamping * dt);
    const float h =
        lerp(m_transform->position().y, aim.y + s.height, clamp01(s.heightDamping * dt));
    Vec3 position = aim - headingDirection(yaw) * s.distance;
    position.y = h;
    m_transform->setPosition(position);
    m_transform->lookAt(aim + Vec3::up() * s.height * s.viewHeightRatio);
}

void VehicleCameraController::runMouseOrbit() {
    GameObject* t = target.get();
    if (t == nullptr) {
        return;
    }
    // A reference, so the wheel changes orbitSettings.distance itself and m_orbitDistance eases
    // after it.
    CameraOrbitSettings& o = orbitSettings;
    const float dt = time().frameSeconds();
    const Input& input = engine().get<Input>();
    m_orbitX += input.getAxis("Mouse X") * o.horizontalSpeed;
    m_orbitY -= input.getAxis("Mouse Y") * o.verticalSpeed;
    o.distance -= input.getAxis("Mouse ScrollWheel") * o.distanceSpeed;
    // The stored angle itself is clamped, so pushing past a limit builds up nothing to undo.
    // std::clamp needs a minimum no greater than the maximum, which the settings must keep.
    m_orbitY = std::clamp(m_orbitY, o.minVerticalAngle, o.maxVerticalAngle);
    o.distance = std::clamp(o.distance, o.minDistance, o.maxDistance);
    m_orbitDistance = lerp(m_orbitDistance, o.distance, clamp01(o.distanceDamping * dt));
    const Quat rotation =
        slerp(m_transform->rotation(), Quat::euler(m_orbitY, m_orbitX, 0), o.orbitDamping * dt);
    m_transform->setRotation(rotation);
    // Uses the rotation just set, not the wanted one, so the camera stays pointed at the body
    // while the turn still lags.
    m_transform->setPosition(t->transform().position() +
                             m_transform->rotation() * Vec3{0, 0, -m_orbitDistance});
}

}  // namespace cr
