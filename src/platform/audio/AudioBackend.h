#pragma once
// Where the audio service sends what the frame changed: the voices started, stopped and
// retuned, and the global volume. A backend either sounds them or ignores them; the service
// keeps its own account of what is playing, so both kinds answer is-playing alike.
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

namespace cr {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Called once a frame on the game thread; must not block for long.
    virtual void submit(const std::vector<VoiceCommand>& commands) = 0;
    virtual std::string name() const = 0;
};

// No device: nothing is heard, everything else is the same.
class SilentAudioBackend : public AudioBackend {
public:
    void submit(const std::vector<VoiceCommand>&) override {}
    std::string name() const override { return "silent"; }
};

}  // namespace cr
