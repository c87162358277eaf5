/*
 * A trigger contact with the world's edge shows the panel, mutes the sound, raises the shared menu
 * flag, asks for a video ad and sets the time scale to 0; a panel, sound or ad controller that is
 * not there is skipped.
 */
#include "gameplay/FAILDPANNEL.h"

#include "gameplay/Ace_IngameUiControl.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "state/SoundController.h"

namespace cr {

void FAILDPANNEL::start() {
    ads = scene().findObjectOfType<AdController>();
}

void FAILDPANNEL::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("WorldBounds")) {
        return;
    }
    if (GameObject* panel = faldpannel.get()) {
        panel->setActive(true);
    }
    if (SoundController* sound = SoundController::Static.get()) {
        sound->muteSounds();
    }
    Ace_IngameUiControl::ismenuactive = true;  // stops the nitro refill
    if (AdController* ad = ads.get()) {
        ad->showVideoAd();
    }
    time().setTimeScale(0);
}

}  // namespace cr
