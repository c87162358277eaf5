/*
 * Registers each camera with the render service while it is enabled and converts between screen
 * pixels and world space. Both conversions use the projection times view product, one of them
 * inverted, so they agree for the same camera and screen size. The size is looked up on each call
 * and falls back to a default without a service. Casting into physics builds on the pixel ray and
 * asks the engine for a PhysicsWorld.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderService.h"

namespace cr {

Camera* Camera::main(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* camera : scene.findObjectsOfType<Camera>()) {
        if (camera->gameObject().compareTag("MainCamera")) {
            return camera;
        }
        if (first == nullptr) {
            first = camera;
        }
    }
    return first;
}

void Camera::onEnable() {
    if (auto* service = engine().find<RenderService>()) {
        service->add(*this);
    }
}

void Camera::onDisable() {
    if (auto* service = engine().find<RenderService>()) {
        service->remove(*this);
    }
}

Vec2 Camera::screenSize() const {
    if (auto* service = engine().find<RenderService>()) {
        return service->screenSize();
    }
    return RenderService::kDefaultScreenSize;
}

float Camera::aspect() const {
    Vec2 size = screenSize();
    // A zero-height screen has no ratio; 1 avoids the division.
    return size.y > 0 ? size.x / size.y : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    return Mat4::view(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    return Mat4::perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Ray Camera::screenPointToRay(Vec2 screenPoint) const {
    Vec2 size = screenSize();
    float ndcX = size.x > 0 ? screenPoint.x / size.x * 2 - 1 : 0;
    float ndcY = size.y > 0 ? screenPoint.y / size.y * 2 - 1 : 0;
    // Undoes projection and view together: on a 1280 pixel wide screen x = 640 becomes 0 and x =
    // 1280 becomes 1, while z = -1 is the near plane.
    Mat4 toWorld = (projectionMatrix() * viewMatrix()).inverse();
    Vec3 nearPoint = toWorld.transformPoint({ndcX, ndcY, -1});
    Vec3 direction = (nearPoint - transform().position()).normalized();
    if (direction.lengthSquared() == 0) {
        direction = transform().forward();
    }
    return {nearPoint, direction};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec2 size = screenSize();
    Mat4 viewProjection = projectionMatrix() * viewMatrix();
    Vec3 ndc = viewProjection.transformPoint(world);
    // Measured along the view axis because the perspective divide hides the sign: a point behind
    // the camera can still land on the screen in x and y.
    float depthInFront = dot(world - transform().position(), transform().forward());
    return {(ndc.x + 1) * 0.5f * size.x, (ndc.y + 1) * 0.5f * size.y, depthInFront};
}

std::optional<RaycastHit> Camera::raycastScreenPoint(Vec2 screenPoint, float maxDistance,
                                                     const RaycastFilter& filter) const {
    return engine().get<PhysicsWorld>().raycast(screenPointToRay(screenPoint), maxDistance, filter);
}

}  // namespace cr
