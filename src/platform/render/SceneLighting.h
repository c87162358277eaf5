#pragma once
// The scene's light and air, as the render service hands it to a backend: one sun, hemisphere
// ambient light, the sky gradient and distance fog. The first enabled one in a scene counts;
// a scene without one gets the defaults below.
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
    float fogStart = Environment{}.fogStart;
    float fogEnd = Environment{}.fogEnd;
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
            .field("fogStart", &SceneLighting::fogStart)
            .field("fogEnd", &SceneLighting::fogEnd)
            .field("shadows", &SceneLighting::shadows)
            .field("shadowDistance", &SceneLighting::shadowDistance);
    }

private:
    friend class RenderService;
    RenderSlot slot_;
};

}  // namespace cr
