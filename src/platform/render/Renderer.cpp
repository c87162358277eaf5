/*
 * Enlists a renderer with the render service while it is enabled, and has that service finish
 * postponed loading or culling before answering about mesh or visibility.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"

namespace cr {

void Renderer::onEnable() {
    if (auto* service = engine().find<RenderService>()) {
        service->add(*this);
    }
}

void Renderer::onDisable() {
    if (auto* service = engine().find<RenderService>()) {
        service->remove(*this);
    }
}

const MeshRef& Renderer::loadedMesh() const {
    // Without a service on the watch nothing can load, so the cached mesh is returned as it
    // stands.
    if (!cache_.loadTried && kind_ == Kind::Mesh && moveWatch_.service != nullptr) {
        // The object itself is not const: the load only fills the service's cache on it.
        auto& self = static_cast<MeshRenderer&>(const_cast<Renderer&>(*this));
        moveWatch_.service->meshFor(self);
    }
    return cache_.loaded;
}

bool Renderer::isVisible() const {
    // An untracked renderer (index -1) owes no culling, so its stored flag is the answer.
    if (slot_.index >= 0) {
        if (auto* service = engine().find<RenderService>()) {
            service->settleVisibility();
        }
    }
    return slot_.visible;
}

void Renderer::MoveWatch::poseChanged() {
    service->noteMoved(*renderer);
}

}  // namespace cr
