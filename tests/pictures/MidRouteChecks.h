#pragma once
// What a picture taken mid-route must show, asked of the scene rather than the pixels: the
// road under the car, and the checkpoint to pass next inside the camera's view. Each check
// says what it found instead, or nothing when all is well.
#include <cstdio>
#include <string>

#include "autopilot/LevelReading.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/world/Road.h"

namespace cr::testing {

// From a little above the car's origin, which may sit level with the road.
inline constexpr float kRayAbove = 1.0f;
inline constexpr float kRayLength = 6.0f;

inline std::string described(Vec3 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
}

// Empty when a ray straight down from the car meets the surface of the road the route runs
// on; else what it met instead.
inline std::string roadUnderCar(PhysicsWorld& physics, const Route& route, const GameObject& car) {
    const Road* road = route.road.get();
    if (road == nullptr) {
        return "no road laid out the route";
    }
    const GameObject* surface = road->gameObject().findChild("Surface");
    RaycastFilter filter;
    filter.ignoreObject = &car;
    const Vec3 from = car.transform().position() + Vec3::up() * kRayAbove;
    const auto hit = physics.raycast(from, -Vec3::up(), kRayLength, filter);
    if (!hit) {
        return "nothing under the car at " + described(car.transform().position());
    }
    if (&hit->gameObject() != surface) {
        return "the car at " + described(car.transform().position()) + " stands on " +
               hit->gameObject().path() + ", not the road";
    }
    return {};
}

// Empty when the checkpoint to pass next projects inside the main camera's view and in front
// of it, between its near and far planes.
inline std::string checkpointInView(const Scene& scene, const Route& route) {
    const std::size_t next = route.nextGate();
    if (next >= route.gates.size()) {
        return "every checkpoint is passed";
    }
    const GameObject* gate = route.gates[next].get();
    const Camera* camera = Camera::main(scene);
    if (gate == nullptr || camera == nullptr) {
        return gate == nullptr ? "the next checkpoint is gone" : "no main camera";
    }
    const Vec3 at = camera->worldToScreenPoint(gate->transform().position());
    const Vec2 screen = camera->screenSize();
    const bool inFront = at.z > camera->nearClipPlane && at.z < camera->farClipPlane;
    const bool inside = at.x >= 0 && at.x <= screen.x && at.y >= 0 && at.y <= screen.y;
    if (inFront && inside) {
        return {};
    }
    return gate->path() + " at " + described(gate->transform().position()) + " is seen at " +
           described(at) + " (x, y in pixels, depth in metres) by " + camera->gameObject().path() +
           ": " + (inFront ? "off the screen" : "not in front of the camera");
}

}  // namespace cr::testing
