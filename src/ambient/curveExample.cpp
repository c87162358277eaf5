/*
 * start() turns `startFrom` from an offset into a position, so it must run once, before update()
 * blends from it to `target`.
 */
#include "ambient/curveExample.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace cr {

void curveExample::start() {
    // Saved before the translate below moves the object off its placed position.
    target = transform().position();
    transform().translate(startFrom, Space::Self);
    startFrom = transform().position();
}

void curveExample::update() {
    ticks = speed.evaluate((ticks + time().frameSeconds()) * transSpeed);
    transform().setPosition(lerp(startFrom, target, clamp01(ticks)));
    if (ticks >= 1.0f) {
        setEnabled(false);
    }
}

}  // namespace cr
