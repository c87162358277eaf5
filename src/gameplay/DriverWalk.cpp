/*
 * Places the driver afresh each frame from the level time and the car's current pose, with no
 * position carried over between frames. If the car moves, the whole path moves with it. Once the
 * arrival time is reached, or when there is no car or no controls to wait for, the object switches
 * itself off.
 */
#include "gameplay/DriverWalk.h"

#include <algorithm>

#include "gameplay/GameController.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"

namespace cr {
namespace {

Vec3 inCarFrame(Vec3 local, Vec3 forward) {
    // Forward must be horizontal and of unit length, or the offset is stretched; a forward of +z
    // gives a right of +x.
    const Vec3 right{forward.z, 0, -forward.x};
    return right * local.x + Vec3::up() * local.y + forward * local.z;
}

// The lowest point where a tyre below `object` touches the ground, as the wheels last found it.
void lowestContact(const GameObject& object, float& lowest, bool& found) {
    for (const WheelCollider* wheel : object.getComponents<WheelCollider>()) {
        WheelHit hit;
        // The found flag lets the first contact in whatever its height; compared with the initial
        // 0 alone, ground at y = 12 would never be taken.
        if (wheel->getGroundHit(hit) && (!found || hit.point.y < lowest)) {
            lowest = hit.point.y;
            found = true;
        }
    }
    for (const GameObject* child : object.children()) {
        lowestContact(*child, lowest, found);
    }
}

// Where the car's tyres meet the ground; before they do, just below the car.
float groundUnder(const GameObject& car) {
    float lowest = 0;
    bool found = false;
    lowestContact(car, lowest, found);
    return found ? lowest : car.transform().position().y - 0.5f;
}

}  // namespace

Vec3 DriverWalk::placeAt(Vec3 position, Vec3 forward, float groundHeight, double seconds) const {
    const Vec3 doorAt = position + inCarFrame(door, forward);
    const Vec3 from = inCarFrame(approach, forward).normalized();
    // Distance still to walk: with the default values 21 m at 0 s, 7 m at 10 s and never below 0.
    const float left = std::max(0.0f, arriveAt - static_cast<float>(seconds)) * speed;
    Vec3 place = doorAt + from * left;
    // Overrides the height from the car and door offset, so the driver stands on the ground
    // however high the car's origin is.
    place.y = groundHeight;
    return place;
}

void DriverWalk::update() {
    const GameController* game = GameController::Static.get();
    const GameObject* car = game != nullptr ? game->playerobject.get() : nullptr;
    const double seconds = time().levelTime();
    if (car == nullptr || !game->holdsControls() || seconds >= arriveAt) {
        gameObject().setActive(false);  // in the car, or no walk in this level
        return;
    }
    const Transform& body = car->transform();
    // Pitch and roll are dropped so that the door and path stay level; a car pointing straight up
    // or down falls back to world forward.
    Vec3 forward = Vec3{body.forward().x, 0, body.forward().z}.normalized();
    if (forward.lengthSquared() == 0) {
        forward = Vec3::forward();
    }
    const Vec3 place = placeAt(body.position(), forward, groundUnder(*car), seconds);
    const Vec3 doorAt = body.position() + inCarFrame(door, forward);
    transform().setPosition(place);
    const Vec3 heading{doorAt.x - place.x, 0, doorAt.z - place.z};
    // Within about a millimetre of the door there is no usable direction, so the last rotation is
    // kept.
    if (heading.lengthSquared() > 1e-6f) {
        transform().setRotation(Quat::lookRotation(heading));
    }
}

}  // namespace cr
