/*
 * Picks the vehicle from the stored index when the level is enabled, and uses that same index to
 * find its controls and camera points. Each physics step then applies or recharges the boost,
 * refreshes the meter and checks whether the chances have run out. The boost buttons only flip
 * isBooast and its sound and visuals; force and drain follow from that flag in fixedUpdate().
 */
#include "gameplay/GameController.h"

#include <string>

#include "gameplay/Ace_IngameUiControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/SettingsStore.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "state/SoundController.h"
#include "vehicle/SpeedoMeter.h"

namespace cr {
namespace {

constexpr float kBoostForce = 24000.0f;  // newtons, along world -Z
// The meter holds 10 when full, so a boost of 0.8 s uses about 9.6 of it and refilling at 1 per
// second takes nearly as many seconds.
constexpr float kBoostDrainPerSecond = 12.0f;
constexpr float kBoostSeconds = 0.8f;

GameObject* entry(const std::vector<Handle<GameObject>>& list, int index) {
    // The index can come from stored settings and the lists from scene data, so a mismatch yields
    // null, which callers handle, and not a read past the end.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

void GameController::onEnable() {
    // A new level starts its route from scratch; no contact can come before this.
    GlobalVariable::reset();
    Static = this;
    current = this;

    // Replaces whatever carIndex the scene supplied, and must come before the vehicle lookup that
    // uses it.
    carIndex = readSetting(engine().get<SettingsStore>(), keys::VehicleIndex);
    playerobject = entry(cars, carIndex);
    if (!playerobject) {
        engine().log().error(gameObject().path() + ": GameController has no vehicle number " +
                             std::to_string(carIndex) + " in cars");
    }

    // Scheduled by name, so the string has to match the operation registered in describe().
    invoke("Enabled", kControlsDelaySeconds);

    if (Animator* walker = nobbel.get()) {
        walker->setBool("iswalk", true);
    }

    if (SpeedoMeter* speedo = scene().findObjectOfType<SpeedoMeter>()) {
        GameObject* car = playerobject.get();
        // Set even when no vehicle was found, in which case the speedometer gets null for both.
        speedo->carTransfom = car;
        speedo->carRigidBody = car != nullptr ? car->getComponent<RigidBody>() : nullptr;
    }
}

void GameController::fixedUpdate() {
    const float dt = time().stepSeconds();
    GameObject* car = playerobject.get();
    RigidBody* body = car != nullptr ? car->getComponent<RigidBody>() : nullptr;

    if (isBooast) {
        if (body != nullptr) {
            body->addForce({0, 0, -kBoostForce}, ForceMode::Force);
        }
        if (increaseHealth > 0) {
            increaseHealth -= kBoostDrainPerSecond * dt;
        }
    } else if (increaseHealth * 0.1f < 1.0f) {
        // Refilling stops by the same test that booastCarDown() uses to allow firing, so a meter
        // that has stopped filling is ready to fire. Change both together.
        increaseHealth += dt;
    }
    if (Image* meter = boaster.get()) {
        meter->setFillAmount(increaseHealth * 0.1f);
    }

    Ace_IngameUiControl* ui = Ace_IngameUiControl::Static.get();
    // Zero chances left still plays on; only a count below zero ends the game. The flag makes this
    // happen once, and markChancesReported() can set it beforehand to suppress it.
    if (ui != nullptr && ui->chancesCount < 0 && !checkedChances) {
        ui->gameend();
        if (body != nullptr) {
            body->setVelocity({0, 0, 0});
        }
        checkedChances = true;
    }
}

void GameController::Enabled() {
    // A vehicle without an entry is normal here: it drives with its own controls, and
    // holdsControls() reports false for it.
    if (GameObject* controls = entry(control, carIndex)) {
        controls->setActive(true);
    }
}

bool GameController::holdsControls() const {
    return entry(control, carIndex) != nullptr;
}

void GameController::booastCarDown() {
    // Only a full meter fires; anything less is a silent no.
    if (increaseHealth * 0.1f < 1.0f) {
        return;
    }
    isBooast = true;
    // Ends the boost even if the button is still held; releasing it earlier ends it through
    // booastCarUp().
    invoke("removeBooaster", kBoostSeconds);
    if (SoundController* sound = SoundController::Static.get()) {
        sound->playNitrousSound();
    }
    switchBoostVisuals(true);
}

void GameController::booastCarUp() {
    endBoost();
}

void GameController::removeBooaster() {
    endBoost();
}

void GameController::endBoost() {
    isBooast = false;
    if (SoundController* sound = SoundController::Static.get()) {
        sound->stopNitrousSound();
    }
    switchBoostVisuals(false);
}

void GameController::switchBoostVisuals(bool on) {
    if (ParticleSystem* flame = fireParticle.get()) {
        flame->emissionEnabled = on;
    }
    GameObject* car = playerobject.get();
    // The boost visual is found by position, as the vehicle's first child, so reordering its
    // children would switch something else on and off.
    if (GameObject* visual = car != nullptr ? car->child(0) : nullptr) {
        visual->setActive(on);
    }
}

void GameController::camBtnScript() {
    const int count = static_cast<int>(camPoints.size());
    camIndex = camIndex < count - 1 ? camIndex + 1 : 0;
    GameObject* points = entry(camPoints, carIndex);
    // A vehicle without camera points clears fellowCam, yet the new index is still stored.
    GlobalVariable::fellowCam = points != nullptr ? points->child(camIndex) : nullptr;
    writeSetting(engine().get<SettingsStore>(), keys::Camera, camIndex);
}

}  // namespace cr
