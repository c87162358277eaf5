/*
 * Each update may pick a new waypoint and moves towards the current one in the same frame, while
 * the trigger callbacks re-parent `player` separately.
 */
#include "ambient/pathfallow.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace cr {

namespace {

// Returns `to` itself once it is within `maxStep`; otherwise goes `maxStep` along the gap, so 0 to
// 10 with step 3 gives 3.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
    const Vec3 gap = to - from;
    const float length = gap.length();
    // The zero test matters for a negative `maxStep`, where equal points would otherwise divide by
    // zero.
    if (length <= maxStep || length == 0.0f) {
        return to;
    }
    return from + gap / length * maxStep;
}

}  // namespace

void pathfallow::update() {
    const int count = static_cast<int>(waypoints.size());
    // Also covers an empty list, since `count` is then 0.
    if (current < 0 || current >= count) {
        return;
    }
    if (GameObject* w = waypoints[current].get();
        w != nullptr && distance(w->transform().position(), transform().position()) < WPradius) {
        current = engine().random().range(0, count);
    }
    // Looked up again because `current` may just have changed.
    GameObject* goal = waypoints[current].get();
    if (goal == nullptr) {
        return;
    }
    transform().setPosition(moveTowards(transform().position(), goal->transform().position(),
                                        speed * time().frameSeconds()));
}

void pathfallow::onTriggerEnter(Collider& other) {
    if (GameObject* rider = player.get(); rider != nullptr && &other.gameObject() == rider) {
        rider->setParent(&gameObject());
    }
}

void pathfallow::onTriggerExit(Collider& other) {
    if (GameObject* rider = player.get(); rider != nullptr && &other.gameObject() == rider) {
        // A parent the player had before entering is not restored.
        rider->setParent(nullptr);
    }
}

}  // namespace cr
