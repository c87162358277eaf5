#include "platform/render/RenderComponents.h"

#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Animator>().add<MeshRenderer>().add<ParticleSystem>();
}

}  // namespace cr
