/*
 * Puts a numbered copy of the marker on the route's checkpoints when a level starts with its
 * controls held, and takes the copies away when the opening's return ends. start fills the placed
 * list, lateUpdate watches the level time, and clear destroys what the list still refers to. If
 * start finds something it needs missing, the list stays empty and the later clear has nothing to
 * destroy.
 */
#include "gameplay/RouteMarkers.h"

#include <string>

#include "gameplay/GameController.h"
#include "gameplay/OpeningTimeline.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/TextMesh.h"

namespace cr {

void RouteMarkers::start() {
    const GameController* game = GameController::Static.get();
    const LevelDetails* level = details.get();
    const GameObject* original = marker.get();
    const GameObject* route = level != nullptr ? level->route.get() : nullptr;
    if (game == nullptr || !game->holdsControls() || original == nullptr || route == nullptr) {
        return;
    }
    const std::vector<Vec3> points = level->routePoints();
    const std::vector<GameObject*>& checkpoints = route->children();
    // The point list may run longer than the checkpoints: a further point gets no marker and only
    // gives the last one its direction.
    for (std::size_t i = 0; i < checkpoints.size() && i < points.size(); ++i) {
        // Facing on along the route; the last checkpoint faces the finish.
        const Vec3 from = i > 0 ? points[i - 1] : points[i];
        const Vec3 to = i + 1 < points.size() ? points[i + 1] : points[i];
        Vec3 along{to.x - from.x, 0, to.z - from.z};
        // A lone point, or neighbours differing only in height, leaves no horizontal direction to
        // normalise.
        if (along.lengthSquared() == 0) {
            along = Vec3::forward();
        }
        GameObject& copy =
            scene().instantiate(*original, points[i], Quat::lookRotation(along.normalized()));
        copy.setParent(&gameObject(), true);
        if (TextMesh* number = copy.getComponentInChildren<TextMesh>(true)) {
            number->text = std::to_string(i + 1);
        }
        copy.setActive(true);
        placed.emplace_back(&copy);
    }
}

void RouteMarkers::lateUpdate() {
    if (time().levelTime() >= OpeningTimeline::kReturnEnd) {
        clear();
        setEnabled(false);
    }
}

void RouteMarkers::clear() {
    for (const Handle<GameObject>& copy : placed) {
        if (GameObject* object = copy.get()) {
            scene().destroy(*object);
        }
    }
    placed.clear();
}

}  // namespace cr
