#pragma once
// The page's speaker: a Web Audio script node whose callback runs our mixer. The page has one
// thread, so the frame's commands go straight to the mixer and the callback, run between
// frames, only mixes. Browsers start sound only after a touch, click or key: the context is
// resumed on the first one.
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace cr {

// Null (with `error` set) when the page has no Web Audio.
std::unique_ptr<AudioBackend> openWebAudioBackend(std::string& error);

}  // namespace cr
