#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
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

bool Renderer::isVisible() const {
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
