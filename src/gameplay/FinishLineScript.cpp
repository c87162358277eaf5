#include "gameplay/FinishLineScript.h"

#include "gameplay/Ace_IngameUiControl.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "state/Settings.h"

namespace cr {

void FinishLineScript::onTriggerEnter(Collider& other) {
    GameObject& contact = other.gameObject();
    if (!contact.compareTag("Player")) {
        return;
    }
    SettingsStore& store = engine().get<SettingsStore>();
    // The finish writes over several frames, up to the finished panel's payment; held, they
    // are committed together, so a crash never leaves half a finish stored.
    store.holdCommits();
    const int nextLevel = scene().buildIndex() + 1;
    if (readSetting(store, keys::Unlock) < nextLevel) {
        writeSetting(store, keys::Unlock, nextLevel);
    }
    if (Ace_IngameUiControl* ui = Ace_IngameUiControl::Static.get()) {
        ui->GameFinishMenuActive();
    }
    // The "Player" collider sits on a child of the vehicle; the body is on the vehicle itself.
    if (GameObject* vehicle = contact.parent()) {
        if (auto* body = vehicle->getComponent<RigidBody>()) {
            body->setConstraints(Freeze::All);
        }
    }
    scene().destroy(gameObject());
    setEnabled(false);
}

}  // namespace cr
