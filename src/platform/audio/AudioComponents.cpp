/*
 * Adds the audio component types to a registry, one add call per type.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>();
}

}  // namespace cr
