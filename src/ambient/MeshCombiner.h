#pragma once
// Hands its object, as the root, to the static batching when it starts: the meshes below it
// are merged into batches (from the next frame) and must not move afterwards.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class MeshCombiner : public Behaviour {
public:
    void start() override;

    static void describe(Describe<MeshCombiner>&) {}
};

}  // namespace cr
