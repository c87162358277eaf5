#pragma once
// Draws a mesh while enabled on an active object. Meshes are the built-in shapes ("cube",
// "sphere", "cylinder", "capsule", "plane", "quad", "ramp", "cone", "rock") or glTF files under
// content/ ("meshes/truck.glb"), or a mesh made in code and handed over with `setMesh` (a road, a
// terrain). `materials` holds one or more looks; `materialIndex` picks the one drawn, so a
// vehicle's colours are a list and a choice.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/Renderer.h"

namespace cr {

class MeshRenderer : public Renderer {
public:
    std::string mesh = "cube";
    std::vector<Material> materials{Material{}};
    int materialIndex = 0;
    bool castShadows = true;

    MeshRenderer() : Renderer(Kind::Mesh) {}

    // The material drawn: the chosen one, or the first when the index is out of range.
    const Material& material() const;
    void setColor(Color color);                // of the material drawn
    void setMainTexture(std::string texture);  // of the material drawn
    // Draws `made` (shared by copies of this renderer) while `mesh` keeps its name; a name
    // set later draws that shape or file instead.
    void setMesh(MeshRef made);
    const MeshRef& madeMesh() const { return made_; }
    // World-space box around the mesh, from the mesh's bounds (a unit box before it loads).
    Bounds worldBounds() const override;
    // Drawn as part of a static batch instead of on its own.
    bool isBatched() const;

    static void describe(Describe<MeshRenderer>& d) {
        d.field("mesh", &MeshRenderer::mesh)
            .field("materials", &MeshRenderer::materials)
            .field("materialIndex", &MeshRenderer::materialIndex)
            .field("castShadows", &MeshRenderer::castShadows);
    }

private:
    Material& editableMaterial();

    MeshRef made_;
};

}  // namespace cr
