#pragma once
// The speaker: an SDL audio device whose callback runs our mixer. The game thread appends the
// frame's voice commands under a mutex that the callback holds only to swap them out, so
// neither side waits for the other's work.
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace cr {

// Null (with `error` set) when no audio device opens.
std::unique_ptr<AudioBackend> openSdlAudioBackend(std::string& error);

}  // namespace cr
