/*
 * Accumulates unscaled frame time and turns it into an eased alpha, multiplied up the parent
 * chain.
 */
#include "platform/ui/PanelFade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace cr {

float PanelFade::alpha() const {
    // Written this way round to catch a NaN duration too.
    if (!(seconds > 0)) {
        return 1.0f;
    }
    const float t = std::clamp(elapsed_ / seconds, 0.0f, 1.0f);
    // A quarter of the way in gives 0.0625 * 2.5, about 0.16.
    return t * t * (3 - 2 * t);
}

void PanelFade::update() {
    const float step = time().unscaledFrameSeconds();
    if (std::isfinite(step) && step > 0) {
        // The cap stops the count from growing once the fade is over.
        elapsed_ = std::min(elapsed_ + step, std::max(seconds, 0.0f) + 1.0f);
    }
}

float fadeAlpha(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (const auto* fade = o->getComponent<PanelFade>(); fade && fade->enabled()) {
            alpha *= fade->alpha();
        }
    }
    return alpha;
}

}  // namespace cr
