#pragma once
// Draws a mesh with a material colour while the component is enabled. Meshes are the built-in
// shapes or files under content/meshes/.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace cr {

class MeshRenderer : public Behaviour {
public:
    std::string mesh = "cube";  // "cube", "sphere", "cylinder", "plane" or a content path
    Color color;

    static void describe(Describe<MeshRenderer>& d) {
        d.field("mesh", &MeshRenderer::mesh).field("color", &MeshRenderer::color);
    }
};

}  // namespace cr
