#include "gameplay/Startpoint.h"

#include "gameplay/Ace_IngameUiControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace cr {

void Startpoint::start() {
    Static = this;
}

void Startpoint::onTriggerEnter(Collider& other) {
    if (other.gameObject().name() != "Container") {
        return;
    }
    // The recovery message goes out first; the chance is lost after it.
    Reset();
    if (Ace_IngameUiControl* ui = Ace_IngameUiControl::Static.get()) {
        ui->chancesCount -= 1;
    }
}

void Startpoint::Reset() {
    // The vehicle answers if it can; a trigger without a vehicle above it has no one to tell.
    if (GameObject* vehicle = gameObject().parent()) {
        sendMessage(*vehicle, "ResetCarStateToStart");
    }
}

}  // namespace cr
