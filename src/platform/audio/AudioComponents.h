#pragma once

namespace cr {

class ComponentRegistry;

// The audio component classes scene files may use: AudioSource.
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace cr
