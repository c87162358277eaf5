/*
 * Adds LoadSceneAfter itself and leaves each other group to its module's own function, so a new
 * class there needs no change here. GameServices runs this before the game's own registration.
 */
#include "platform/app/PlatformComponents.h"

#include "platform/audio/AudioComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/LoadSceneAfter.h"
#include "platform/ui/UiComponents.h"
#include "platform/world/WorldComponents.h"

namespace cr {

void registerPlatformComponents(ComponentRegistry& registry) {
    registry.add<LoadSceneAfter>();
    registerUiComponents(registry);
    registerAudioComponents(registry);
    registerRenderComponents(registry);
    registerPhysicsComponents(registry);
    registerWorldComponents(registry);
}

}  // namespace cr
