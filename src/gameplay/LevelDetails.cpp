/*
 * Reads the level's route and finish from the scene each time it is asked, so the answers follow
 * checkpoints as they are switched off. A missing route or finish is skipped, which can leave the
 * list empty or the target null.
 */
#include "gameplay/LevelDetails.h"

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace cr {
namespace {

// A checkpoint without a collider counts for as long as it is shown, since it has no trigger to
// switch off.
bool stillCounts(const GameObject& checkpoint) {
    if (!checkpoint.activeInHierarchy()) {
        return false;
    }
    const Collider* trigger = checkpoint.getComponent<Collider>();
    return trigger == nullptr || trigger->enabled();
}

}  // namespace

std::vector<Vec3> LevelDetails::routePoints() const {
    std::vector<Vec3> points;
    if (const GameObject* checkpoints = route.get()) {
        for (const GameObject* checkpoint : checkpoints->children()) {
            points.push_back(checkpoint->transform().position());
        }
    }
    if (const GameObject* line = finish.get()) {
        points.push_back(line->transform().position());
    }
    return points;
}

GameObject* LevelDetails::nextTarget() const {
    if (const GameObject* checkpoints = route.get()) {
        for (GameObject* checkpoint : checkpoints->children()) {
            if (stillCounts(*checkpoint)) {
                return checkpoint;
            }
        }
    }
    GameObject* line = finish.get();
    return line != nullptr && line->activeInHierarchy() ? line : nullptr;
}

}  // namespace cr
