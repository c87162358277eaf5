/*
 * Registers the text with the render service while enabled; with no such service, both calls do
 * nothing.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderService.h"

namespace cr {

void TextMesh::onEnable() {
    if (auto* service = engine().find<RenderService>()) {
        service->add(*this);
    }
}

void TextMesh::onDisable() {
    if (auto* service = engine().find<RenderService>()) {
        service->remove(*this);
    }
}

}  // namespace cr
