/*
 * Plays a one-time effect on a trigger entry by copying a template object, waking the copy,
 * starting its particle systems and scheduling its removal.
 */
#include "ambient/PassEffect.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderService.h"

namespace cr {

namespace {

// Works depth first through the object and its descendants, so nested particle systems start too;
// components of other types are skipped.
void playAll(GameObject& object) {
    for (const auto& component : object.components()) {
        if (auto* system = dynamic_cast<ParticleSystem*>(component.get())) {
            system->Play();
        }
    }
    for (GameObject* child : object.children()) {
        playAll(*child);
    }
}

}  // namespace

void PassEffect::onTriggerEnter(Collider& other) {
    const GameObject* original = effect.get();
    const auto* render = engine().find<RenderService>();
    if (played_ || original == nullptr || render == nullptr || !render->isDrawing()) {
        return;
    }
    const GameObject& entering = other.gameObject();
    if (entering.name() == "Terrain" || (playerOnly && !entering.compareTag("Player"))) {
        return;
    }
    // Set only after every check has passed, so an entry by the terrain or an untagged collider
    // does not use up the single play.
    played_ = true;
    const Transform& at = original->transform();
    GameObject& copy = scene().instantiate(*original, at.position(), at.rotation());
    copy.setActive(true);
    playAll(copy);
    scene().destroy(copy, seconds);
}

}  // namespace cr
