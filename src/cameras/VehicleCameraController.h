#pragma once
// A camera with three views of the body the player controls (fixed, smooth follow, mouse
// orbit) that also swaps the player between bodies: a key or button holds the old body, plays
// the crouch animation and an effect, then shows the next body where the old one stood and
// switches its on-screen controls on. The follow view swings behind the direction of travel,
// not the body's nose, once the body moves faster than 1 unit a second.
#include <vector>

#include "cameras/CameraSettings.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"
#include "platform/render/Animator.h"

namespace cr {

class Transform;

class VehicleCameraController : public Behaviour {
public:
    enum class Mode { Fixed = 0, SmoothFollow = 1, MouseOrbit = 2 };

    static constexpr float kCrouchSeconds = 0.5f;
    static constexpr float kEffectSeconds = 0.8f;

    Mode mode = Mode::SmoothFollow;
    Handle<GameObject> target;
    Handle<GameObject> targetFixedPosition;
    int changeCameraKey = Key::C;
    std::vector<Handle<GameObject>> players;
    std::vector<Handle<GameObject>> control;
    int playerIndex = 0;
    CameraOrbitSettings orbitSettings;
    CameraSmoothFollowSettings smoothFollowSettings;
    Handle<Animator> animate;
    Handle<GameObject> changePart;
    bool isRobot = false;

    void onEnable() override;
    void lateUpdate() override;

    void changeCameraScript();
    void changePlayer();
    void resetCar();
    void waitForAnimation();
    void waitForPart();

    // The follow and orbit state, for inspection.
    Vec3 smoothVelocity() const { return m_smoothVelocity; }
    float smoothTargetAngle() const { return m_smoothTargetAngle; }
    float orbitDistance() const { return m_orbitDistance; }
    Vec2 orbitAngles() const { return {m_orbitX, m_orbitY}; }

    static void describe(Describe<VehicleCameraController>& d) {
        d.field("mode", &VehicleCameraController::mode)
            .field("targetFixedPosition", &VehicleCameraController::targetFixedPosition)
            .field("changeCameraKey", &VehicleCameraController::changeCameraKey)
            .field("players", &VehicleCameraController::players)
            .field("control", &VehicleCameraController::control)
            .field("playerIndex", &VehicleCameraController::playerIndex)
            .field("orbitSettings", &VehicleCameraController::orbitSettings)
            .field("smoothFollowSettings", &VehicleCameraController::smoothFollowSettings)
            .field("animate", &VehicleCameraController::animate)
            .field("changePart", &VehicleCameraController::changePart)
            .field("isRobot", &VehicleCameraController::isRobot)
            .operation("changeCameraScript", &VehicleCameraController::changeCameraScript)
            .operation("changePlayer", &VehicleCameraController::changePlayer)
            .operation("resetCar", &VehicleCameraController::resetCar)
            .operation("waitForAnimation", &VehicleCameraController::waitForAnimation)
            .operation("waitForPart", &VehicleCameraController::waitForPart);
    }

private:
    void setTarget();
    void handOverPosition();
    void resetFollow();
    void runFixed();
    void runSmoothFollow();
    void runMouseOrbit();
    GameObject* player(int index) const;
    GameObject* controls(int index) const;
    void holdActiveBody(bool held);
    void playState(const char* state);

    Transform* m_transform = nullptr;
    Mode m_prevMode = Mode::SmoothFollow;
    Vec3 m_smoothLastPos;
    Vec3 m_smoothVelocity;
    float m_smoothTargetAngle = 0;
    float m_orbitX = 0;
    float m_orbitY = 0;
    float m_orbitDistance = 0;
    bool reportedScene_ = false;
};

}  // namespace cr
