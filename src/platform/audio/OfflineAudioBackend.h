#pragma once
// Sounds the voices into memory instead of a device, so a run can be listened to by analysis:
// the caller renders each frame's share of sound after the frame, and the mixer is the same one
// the speaker uses. A filter on the clips picks which voices are heard (one stem of a mix).
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Mixer.h"

namespace cr {

class OfflineAudioBackend : public AudioBackend {
public:
    using ClipFilter = std::function<bool(const AudioClip&)>;

    OfflineAudioBackend(int rate, int channels, ClipFilter hears = {});

    void submit(const std::vector<VoiceCommand>& commands) override;
    std::string name() const override { return "offline"; }

    // Mixes the next `seconds` onto the end of the rendering; fractions of a frame carry over,
    // so sixty renders of 1/60 s make exactly one second.
    void render(double seconds);
    // Interleaved frames at rate() Hz, channels() channels.
    const std::vector<float>& rendered() const { return rendered_; }
    void clearRendered() { rendered_.clear(); }
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    const Mixer& mixer() const { return mixer_; }

private:
    int rate_;
    int channels_;
    ClipFilter hears_;
    Mixer mixer_;
    double owedFrames_ = 0;
    std::vector<float> rendered_;
};

}  // namespace cr
