/*
 * Each update looks up the current waypoint, then either moves towards it or, once near, only
 * changes `Num` for the next update to use.
 */
#include "ambient/fishesAI.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace cr {

void fishesAI::update() {
    const int count = static_cast<int>(waypoints.size());
    GameObject* waypoint = Num >= 0 && Num < count ? waypoints[Num].get() : nullptr;
    if (waypoint == nullptr) {
        // A bad index or a waypoint that is gone: the fish waits rather than failing every frame.
        if (!reported_) {
            reported_ = true;
            engine().log().warning(gameObject().path() + ": fishesAI has no waypoint " +
                                   std::to_string(Num));
        }
        return;
    }
    const Vec3 goal = waypoint->transform().position();
    const float d = distance(transform().position(), goal);
    // Tested after the lookup, so a missing waypoint is logged even while `go` is off.
    if (!go) {
        return;
    }
    if (d > mindis) {
        // Turn first: the step below runs along the object's own forward direction.
        transform().lookAt(goal);
        transform().translate(Vec3::forward() * (speed * time().frameSeconds()));
        return;
    }
    if (rand) {
        // `count` is at least 1 here, because a waypoint was found.
        Num = engine().random().range(0, count);
    } else {
        // With 3 waypoints, `Num` 2 gives 3 >= 3 and wraps to 0.
        Num = Num + 1 >= count ? 0 : Num + 1;
    }
}

}  // namespace cr
