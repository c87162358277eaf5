/*
 * Moves its camera through the opening in three shots: along the route, back to the car, and
 * beside the car while the driver gets in. Each frame it takes the car's pose, computes a position
 * and a target for the level time, and blends the result into the level camera near the end. The
 * route is built once, on the first frame that needs it. It switches itself off when the driver's
 * phase ends, or at once if there is no car or the controls are not held.
 */
#include "gameplay/RouteFlyOver.h"

#include <cmath>
#include <numbers>

#include "gameplay/GameController.h"
#include "gameplay/OpeningTimeline.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace cr {
namespace {

// Eased both ways, so the camera neither jumps off nor stops dead.
float smooth(double t) {
    // Values outside 0..1 stay at the ends; 0.25 gives 0.0625 * 2.5, about 0.16.
    const float u = clamp01(static_cast<float>(t));
    return u * u * (3.0f - 2.0f * u);
}

Quat lookFrom(const CameraAim& aim) {
    return Quat::lookRotation(aim.target - aim.position);
}

}  // namespace

CarPose RouteFlyOver::poseOf(const GameObject& car) {
    const Transform& t = car.transform();
    CarPose pose;
    pose.position = t.position();
    // The heading is flattened so that a car on a slope does not tilt the shots. A car pointing
    // straight up has no heading left, and the pose keeps its defaults.
    const Vec3 forward = Vec3{t.forward().x, 0, t.forward().z}.normalized();
    if (forward.lengthSquared() > 0) {
        pose.forward = forward;
        // A quarter turn on the ground: forward along +z gives right along +x.
        pose.right = {forward.z, 0, -forward.x};
    }
    return pose;
}

CameraAim RouteFlyOver::previewAim(const RoutePath& path, double seconds) const {
    // The eased share is of the route's length, not of its checkpoints: at 4.5 s it is half the
    // length, wherever they stand.
    const float along = smooth(seconds / OpeningTimeline::kPreviewEnd) * path.length();
    return {path.at(along - behind) + Vec3::up() * height, path.at(along + ahead)};
}

CameraAim RouteFlyOver::driverAim(const CarPose& car, double seconds) {
    const float u = smooth((seconds - OpeningTimeline::kReturnEnd) /
                           (OpeningTimeline::kDriverEnd - OpeningTimeline::kReturnEnd));
    // Offsets are right, up and forward of the car. From 12 s to 16 s the camera closes in from
    // 7.5 ahead to 3.5, while its target moves from 1.5 behind the car's position to level with
    // it.
    const Vec3 from = lerp(Vec3{7.0f, 2.6f, 7.5f}, Vec3{6.0f, 1.9f, 3.5f}, u);
    const Vec3 at{1.2f, 0.8f, lerp(-1.5f, 0.0f, u)};
    auto place = [&](Vec3 local) {
        return car.position + car.right * local.x + Vec3::up() * local.y + car.forward * local.z;
    };
    return {place(from), place(at)};
}

CameraAim RouteFlyOver::aimAt(const RoutePath& path, const CarPose& car, double seconds) const {
    if (seconds < OpeningTimeline::kPreviewEnd) {
        return previewAim(path, seconds);
    }
    if (seconds < OpeningTimeline::kReturnEnd) {
        // Back over the route in a high arc, from the finish to beside the car.
        const double u = (seconds - OpeningTimeline::kPreviewEnd) /
                         (OpeningTimeline::kReturnEnd - OpeningTimeline::kPreviewEnd);
        // Both ends are taken from the neighbouring shots, so changing either shot keeps the joins
        // free of jumps.
        const CameraAim from = previewAim(path, OpeningTimeline::kPreviewEnd);
        const CameraAim to = driverAim(car, OpeningTimeline::kReturnEnd);
        const float e = smooth(u);
        // The extra height is zero at both ends and peaks at 1.5 times height halfway, at 10.5 s.
        const float rise = 1.5f * height * static_cast<float>(std::sin(std::numbers::pi * u));
        return {lerp(from.position, to.position, e) + Vec3::up() * rise,
                lerp(from.target, to.target, e)};
    }
    return driverAim(car, seconds);
}

void RouteFlyOver::lateUpdate() {
    const double seconds = time().levelTime();
    const GameController* game = GameController::Static.get();
    const GameObject* car = game != nullptr ? game->playerobject.get() : nullptr;
    if (car == nullptr || !game->holdsControls() || seconds >= OpeningTimeline::kDriverEnd) {
        stop();
        return;
    }
    const CarPose pose = poseOf(*car);
    if (!pathBuilt_) {
        // The path starts where the car stands on this first pass and is not rebuilt if the car
        // moves. Without level details it holds that one point.
        std::vector<Vec3> points{pose.position};
        if (const LevelDetails* level = details.get()) {
            const std::vector<Vec3> route = level->routePoints();
            points.insert(points.end(), route.begin(), route.end());
        }
        path_ = RoutePath(points);
        pathBuilt_ = true;
    }
    const CameraAim aim = aimAt(path_, pose, seconds);
    Vec3 position = aim.position;
    Quat rotation = lookFrom(aim);
    // The last moments glide onto the level camera, which takes over from here.
    const double settleFrom = OpeningTimeline::kDriverEnd - OpeningTimeline::kSettleSeconds;
    if (const Camera* level = Camera::main(scene()); level != nullptr && seconds > settleFrom) {
        // The blend runs from 15.2 s to 16 s, and at 15.6 s the pose is halfway between the two
        // cameras.
        const float e = smooth((seconds - settleFrom) / OpeningTimeline::kSettleSeconds);
        position = lerp(position, level->transform().position(), e);
        rotation = slerp(rotation, level->transform().rotation(), e);
    }
    transform().setPosition(position);
    transform().setRotation(rotation);
}

// Its own camera goes off along with the behaviour, since leaving it on would keep a motionless
// view enabled beside the level camera.
void RouteFlyOver::stop() {
    if (Camera* camera = getComponent<Camera>()) {
        camera->setEnabled(false);
    }
    setEnabled(false);
}

}  // namespace cr
