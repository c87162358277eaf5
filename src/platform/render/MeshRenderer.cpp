/*
 * Chooses which material and mesh a renderer uses and works out its world box. Reading and editing
 * pick the material by the same rule, so a colour set here lands on the one drawn.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Frustum.h"
#include "platform/render/Matrix.h"

namespace cr {

// The reference points into `materials`, or at a shared default when the list is empty, so it must
// not be kept across a change to the list.
const Material& MeshRenderer::material() const {
    static const Material kNone{};
    if (materials.empty()) {
        return kNone;
    }
    if (materialIndex >= 0 && materialIndex < static_cast<int>(materials.size())) {
        return materials[static_cast<std::size_t>(materialIndex)];
    }
    return materials.front();
}

Material& MeshRenderer::editableMaterial() {
    if (materials.empty()) {
        // An edit needs a material of its own to land on, never the shared default.
        materials.emplace_back();
    }
    if (materialIndex >= 0 && materialIndex < static_cast<int>(materials.size())) {
        return materials[static_cast<std::size_t>(materialIndex)];
    }
    return materials.front();
}

void MeshRenderer::setColor(Color color) {
    editableMaterial().color = color;
}

void MeshRenderer::setMainTexture(std::string texture) {
    editableMaterial().texture = std::move(texture);
}

void MeshRenderer::setMesh(MeshRef made) {
    made_ = std::move(made);
    // Null drops the made mesh but leaves the name in `mesh` as it was.
    if (made_) {
        mesh = made_->name;
    }
    meshChanged();
}

bool MeshRenderer::isBatched() const {
    return batchedFlag();
}

Bounds MeshRenderer::worldBounds() const {
    static const Bounds kUnit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    const Bounds& local = loadedMesh() ? loadedMesh()->bounds : kUnit;
    return transformBounds(worldMatrix(transform()), local);
}

}  // namespace cr
