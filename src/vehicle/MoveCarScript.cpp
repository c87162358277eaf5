#include "vehicle/MoveCarScript.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace cr {

namespace {
constexpr float kArrivedDistance = 1.0f;
}

void MoveCarScript::onEnable() {
    isMove = true;
}

void MoveCarScript::onCollisionEnter(const Collision& /*collision*/) {
    isMove = false;
}

void MoveCarScript::onCollisionExit(const Collision& /*collision*/) {
    isMove = true;
}

void MoveCarScript::update() {
    if (!isMove) {
        return;
    }
    if (currentPath < 0 || static_cast<std::size_t>(currentPath) >= path.size()) {
        currentPath = 0;
        return;
    }
    GameObject* waypoint = path[static_cast<std::size_t>(currentPath)].get();
    if (waypoint == nullptr) {
        return;  // a waypoint that is gone holds the car rather than crashing the frame
    }
    Transform& t = transform();
    Vec3 here = t.position();
    Vec3 target = waypoint->transform().position();
    Vec3 goal{target.x + offsetX, here.y, target.z + offsetY};
    Vec3 toGoal = goal - here;
    float distance = toGoal.length();
    if (distance < kArrivedDistance) {
        ++currentPath;
        return;
    }
    float stepLength = speed * time().frameSeconds() / 5.0f;
    t.setPosition(stepLength >= distance ? goal : here + toGoal * (stepLength / distance));
    t.lookAt({target.x, t.position().y, target.z});
}

}  // namespace cr
