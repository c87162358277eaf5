/*
 * Registers the component with the engine's render service while it is enabled, and builds a fresh
 * Environment from its fields at each request, so later edits need another call.
 */
#include "platform/render/SceneLighting.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderService.h"

namespace cr {

void SceneLighting::onEnable() {
    // With no render service found, enabling registers nothing.
    if (auto* service = engine().find<RenderService>()) {
        service->add(*this);
    }
}

void SceneLighting::onDisable() {
    if (auto* service = engine().find<RenderService>()) {
        service->remove(*this);
    }
}

Environment SceneLighting::environment() const {
    Environment e;
    Vec3 direction = sunDirection.normalized();
    // If the normalized vector has zero length or is NaN, the comparison fails and the default
    // direction stands in.
    e.sunDirection = direction.lengthSquared() > 0 ? direction : Environment{}.sunDirection;
    e.sunColor = sunColor;
    e.sunIntensity = sunIntensity;
    e.skyColor = skyColor;
    e.horizonColor = horizonColor;
    e.groundColor = groundColor;
    e.ambientIntensity = ambientIntensity;
    e.fogColor = fogColor;
    e.fogStart = fogStart;
    e.fogEnd = fogEnd;
    e.shadows = shadows;
    e.shadowDistance = shadowDistance;
    e.sunSize = sunSize;
    e.cloudColor = cloudColor;
    e.cloudSpeed = cloudSpeed;
    return e;
}

}  // namespace cr
