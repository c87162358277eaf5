#pragma once
// Numbered beacons over the route's checkpoints while the opening's camera flies along it, so
// that the preview shows where the route goes even where its gates are not up yet; they go
// when the camera comes back to the start. Copies of `marker` (its TextMesh shows the number),
// facing along the route so that the camera reads them as it passes.
#include <vector>

#include "gameplay/LevelDetails.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class RouteMarkers : public Behaviour {
public:
    Handle<LevelDetails> details;
    Handle<GameObject> marker;  // switched off: only its copies are shown

    std::vector<Handle<GameObject>> placed;

    void start() override;
    void lateUpdate() override;

    static void describe(Describe<RouteMarkers>& d) {
        d.field("details", &RouteMarkers::details).field("marker", &RouteMarkers::marker);
    }

private:
    void clear();
};

}  // namespace cr
