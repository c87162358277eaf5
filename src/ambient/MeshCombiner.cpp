/*
 * Adds a StaticBatch to the object at start unless it already has one.
 */
#include "ambient/MeshCombiner.h"

#include "platform/core/GameObject.h"
#include "platform/render/StaticBatch.h"

namespace cr {

void MeshCombiner::start() {
    if (getComponent<StaticBatch>() == nullptr) {
        gameObject().addComponent<StaticBatch>();
    }
}

}  // namespace cr
