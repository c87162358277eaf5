#pragma once
// The scene's light and air, as the render service hands it to a backend: one sun, hemisphere
// ambient light, the sky gradient with the sun's disc and drifting clouds, and distance fog in
// the horizon's colour unless the level gives its own. The first enabled one in a scene counts;
// a scene without one gets the defaults below.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSlot.h"

namespace cr {

class SceneLighting : public Behaviour {
public:
    Vec3 sunDirection = Environment{}.sunDirection;  // the way the light travels
    Color sunColor = Environment{}.sunColor;
    float sunIntensity = Environment{}.sunIntensity;
    Color skyColor = Environment{}.skyColor;
    Color horizonColor = Environment{}.horizonColor;
    Color groundColor = Environment{}.groundColor;
    float ambientIntensity = Environment{}.ambientIntensity;
    Color fogColor = Environment{}.fogColor;
    float fogStart = Environment{}.fogStart;
    float fogEnd = Environment{}.fogEnd;
    float sunSize = Environment{}.sunSize;
    std::string clouds;  // content path of the cloud cover's PNG; empty: a clear sky
    Color cloudColor = Environment{}.cloudColor;
    float cloudSpeed = Environment{}.cloudSpeed;
    bool shadows = Environment{}.shadows;
    float shadowDistance = Environment{}.shadowDistance;

    void onEnable() override;
    void onDisable() override;
    Environment environment() const;

    static void describe(Describe<SceneLighting>& d) {
        d.field("sunDirection", &SceneLighting::sunDirection)
            .field("sunColor", &SceneLighting::sunColor)
            .field("sunIntensity", &SceneLighting::sunIntensity)
            .field("skyColor", &SceneLighting::skyColor)
            .field("horizonColor", &SceneLighting::horizonColor)
            .field("groundColor", &SceneLighting::groundColor)
            .field("ambientIntensity", &SceneLighting::ambientIntensity)
            .field("fogColor", &SceneLighting::fogColor)
            .field("fogStart", &SceneLighting::fogStart)
            .field("fogEnd", &SceneLighting::fogEnd)
            .field("sunSize", &SceneLighting::sunSize)
            .field("clouds", &SceneLighting::clouds)
            .field("cloudColor", &SceneLighting::cloudColor)
            .field("cloudSpeed", &SceneLighting::cloudSpeed)
            .field("shadows", &SceneLighting::shadows)
            .field("shadowDistance", &SceneLighting::shadowDistance);
    }

private:
    friend class RenderService;
    RenderSlot slot_;
};

}  // namespace cr
