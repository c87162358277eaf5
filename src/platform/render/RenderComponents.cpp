/*
 * Enters the render component types in a registry through one chain of calls, each `add` made on
 * what the one before returned. A new render component needs its own entry here for this function
 * to register it.
 */
#include "platform/render/RenderComponents.h"

#include "platform/render/Animator.h"
#include "platform/render/AnimatorPose.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Animator>()
        .add<AnimatorPose>()
        .add<Camera>()
        .add<MeshRenderer>()
        .add<ParticleSystem>()
        .add<SceneLighting>()
        .add<SpriteRenderer>()
        .add<StaticBatch>()
        .add<TextMesh>();
}

}  // namespace cr
