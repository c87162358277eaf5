/*
 * Applies submitted commands to its own mixer at once, and appends sound to a growing buffer only
 * when asked to render. Commands must therefore be submitted before the render that should include
 * them.
 */
#include "platform/audio/OfflineAudioBackend.h"

#include <algorithm>
#include <utility>

namespace cr {

OfflineAudioBackend::OfflineAudioBackend(int rate, int channels, ClipFilter hears)
    : rate_(std::max(1, rate)), channels_(std::clamp(channels, 1, 2)), hears_(std::move(hears)) {}

void OfflineAudioBackend::submit(const std::vector<VoiceCommand>& commands) {
    for (const VoiceCommand& command : commands) {
        // A voice never started here is unknown to the mixer: its later commands do nothing.
        if (command.kind == VoiceCommand::Kind::Start && hears_ && !hears_(command.clip)) {
            continue;
        }
        mixer_.apply(command);
    }
}

void OfflineAudioBackend::render(double seconds) {
    owedFrames_ += std::max(0.0, seconds) * rate_;
    // At 44100 Hz, 0.125 s is 5512.5 frames: the first render makes 5512 and the second 5513.
    const auto frames = static_cast<int>(owedFrames_);
    owedFrames_ -= frames;
    if (frames == 0) {
        return;
    }
    const std::size_t at = rendered_.size();
    rendered_.resize(at + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_));
    mixer_.mix(rendered_.data() + at, frames, channels_, rate_);
}

}  // namespace cr
