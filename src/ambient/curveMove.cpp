/*
 * start() records the placed position and may shift the object away; update() then pulls it back
 * until progress reaches 1.
 */
#include "ambient/curveMove.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace cr {

void curveMove::start() {
    targetToReach = transform().position();
    if (QuickSlideOnEnable) {
        transform().translate(quickSlideDistance, Space::Self);
    }
}

void curveMove::update() {
    const Vec3 here = transform().position();
    // The blend is of what is left: curve values of 0.5 on two frames cover 75% of the gap.
    transform().setPosition(lerp(here, targetToReach, clamp01(curve.evaluate(incrementStep))));
    incrementStep += speed * time().frameSeconds();
    if (incrementStep >= 1.0f) {
        scene().destroy(*this);
    }
}

}  // namespace cr
