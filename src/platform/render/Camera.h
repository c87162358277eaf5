#pragma once
// A view into the scene. The main camera is the first enabled camera tagged "MainCamera",
// else the first enabled camera. Screen points are pixels, origin at the bottom left, y up,
// as input reports them; the screen size comes from the render service (1280x720 without one).
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Matrix.h"
#include "platform/render/RenderSlot.h"

namespace cr {

class Scene;

enum class CameraClear { Sky = 0, SolidColor = 1, DepthOnly = 2 };

class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;  // lower draws first

    static Camera* main(const Scene& scene);

    void onEnable() override;
    void onDisable() override;

    Vec2 screenSize() const;
    float aspect() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 projectionMatrix(float aspect) const;  // for a screen of that width / height
    // Starts on the near plane at the point and leads away from the camera; unit direction.
    Ray screenPointToRay(Vec2 screenPoint) const;
    // x, y in pixels; z the distance in front of the camera (negative: behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // The physics ray cast along screenPointToRay.
    std::optional<RaycastHit> raycastScreenPoint(Vec2 screenPoint,
                                                 float maxDistance = kInfiniteDistance,
                                                 const RaycastFilter& filter = {}) const;

    static void describe(Describe<Camera>& d) {
        d.field("fieldOfView", &Camera::fieldOfView)
            .field("nearClipPlane", &Camera::nearClipPlane)
            .field("farClipPlane", &Camera::farClipPlane)
            .field("clearFlags", &Camera::clearFlags)
            .field("backgroundColor", &Camera::backgroundColor)
            .field("depth", &Camera::depth);
    }

private:
    friend class RenderService;
    RenderSlot slot_;
};

}  // namespace cr
