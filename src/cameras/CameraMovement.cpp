/*
 * Keeps a scroll clock in seconds and eases one camera coordinate after the point that clock and
 * `cameraSpeed` define. start() seeds the clock from the camera's position and update() advances
 * it. Both read the shared `SpaceManager::instance`; if it is not set by start(), the seeding is
 * skipped.
 */
#include "cameras/CameraMovement.h"

#include <algorithm>

#include "cameras/SpaceManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace cr {

void CameraMovement::start() {
    const SpaceManager* space = SpaceManager::instance.get();
    if (space == nullptr) {
        engine().log().error(gameObject().path() +
                             ": CameraMovement needs a SpaceManager that starts before it");
        return;
    }
    // A speed of 0 would make the start position infinite; the camera then stands where it is.
    if (cameraSpeed == 0.0f) {
        return;
    }
    const Vec3 p = transform().position();
    switch (space->scrollDirection) {
        case ScrollDirection::DownToUp:
        case ScrollDirection::UpToDown:
            // For DownToUp, y 40 at speed 8 gives 5 seconds, and 8 * 5 puts the scroll point back
            // at 40.
            currentScrollPosition = p.y / cameraSpeed;
            break;
        case ScrollDirection::LeftToRight:
        case ScrollDirection::RightToLeft:
            currentScrollPosition = p.x / cameraSpeed;
            break;
    }
}

void CameraMovement::update() {
    const SpaceManager* space = SpaceManager::instance.get();
    if (space == nullptr) {
        return;
    }
    const float dt = time().frameSeconds();
    currentScrollPosition += dt;
    const float s = cameraSpeed * currentScrollPosition;
    // Capped at 1 so a frame longer than a second lands on the scroll point instead of passing it.
    // On short, steady frames the lag settles near `cameraSpeed` units, where gap * dt equals the
    // point's own advance.
    const float k = std::min(1.0f, dt);
    Vec3 p = transform().position();
    switch (space->scrollDirection) {
        case ScrollDirection::LeftToRight:
            p.x += (s - p.x) * k;
            break;
        case ScrollDirection::RightToLeft:
            p.x += (-s - p.x) * k;
            break;
        case ScrollDirection::DownToUp:
            p.y += (s - p.y) * k;
            break;
        case ScrollDirection::UpToDown:
            p.y += (-s - p.y) * k;
            break;
        // A value outside the four directions puts the camera at the origin.
        default:
            p = Vec3::zero();
            break;
    }
    transform().setPosition(p);
}

}  // namespace cr
