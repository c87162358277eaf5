#pragma once
// Ties a level to the player's chosen vehicle and runs the level-wide mechanics: the opening
// delay before the controls appear, the nitro boost and its meter, the camera-point button and
// the game over when the chances run out.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "state/LevelRoute.h"

namespace cr {

class GameController : public LevelRoute {
public:
    // The level's opening: the chosen vehicle's controls come on this long after the start.
    static constexpr float kControlsDelaySeconds = 19.0f;

    Handle<GameObject> playerobject;
    std::vector<Handle<GameObject>> checkPoints;  // recovery points: position and local rotation
    static inline Handle<GameController> Static;
    Handle<ParticleSystem> fireParticle;
    Handle<Image> boaster;
    float increaseHealth = 10.0f;
    std::vector<Handle<GameObject>> cars;
    std::vector<Handle<GameObject>> control;
    std::vector<Handle<GameObject>> camPoints;
    int carIndex = 1;
    int camIndex = 0;
    bool isBooast = false;
    bool checkedChances = false;
    Handle<Animator> nobbel;

    void onEnable() override;
    void fixedUpdate() override;

    void Enabled();
    void booastCarDown();
    void booastCarUp();
    void removeBooaster();
    void camBtnScript();

    // Whether the chosen vehicle has controls that "Enabled" switches on; a level whose
    // vehicle drives with controls of its own has no opening to wait through.
    bool holdsControls() const;

    // What the vehicle components see of the controller.
    const std::vector<Handle<GameObject>>& recoveryPoints() const override { return checkPoints; }
    bool chancesReported() const override { return checkedChances; }
    void markChancesReported() override { checkedChances = true; }

    static void describe(Describe<GameController>& d) {
        d.field("checkPoints", &GameController::checkPoints)
            .field("fireParticle", &GameController::fireParticle)
            .field("boaster", &GameController::boaster)
            .field("increaseHealth", &GameController::increaseHealth)
            .field("cars", &GameController::cars)
            .field("control", &GameController::control)
            .field("camPoints", &GameController::camPoints)
            .field("carIndex", &GameController::carIndex)
            .field("nobbel", &GameController::nobbel)
            .operation("Enabled", &GameController::Enabled)
            .operation("booastCarDown", &GameController::booastCarDown)
            .operation("booastCarUp", &GameController::booastCarUp)
            .operation("removeBooaster", &GameController::removeBooaster)
            .operation("camBtnScript", &GameController::camBtnScript);
    }

private:
    void endBoost();
    void switchBoostVisuals(bool on);
};

}  // namespace cr
