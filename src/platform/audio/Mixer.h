#pragma once
// Our mixer: every voice plays one clip at its own gain and pitch, and the sum is scaled by the
// global volume. A limiter keeps the sum within -1..1: a frame that would pass full scale turns
// the whole mix down at once to land on it, and the gain comes back over a quarter second, so
// loud moments get quieter instead of squared off. The same stepping serves the speaker (mix) and
// the silent bookkeeping (advance), so a voice ends after the same playing time either way. Pitch
// is a playback rate: 2 plays an octave up in half the time, 0 holds the voice still (still
// playing, silent), a negative pitch plays backwards (a voice started backwards starts at the
// clip's last frame). Resampling to the output rate is linear interpolation.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace cr {

using VoiceId = std::uint64_t;

struct VoiceParams {
    float gain = 1;  // the source's volume times the one-shot's scale
    float pitch = 1;
    bool loop = false;

    friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

// What the game thread tells a mixer on another thread.
struct VoiceCommand {
    enum class Kind { Start, Stop, Set, Volume, StopAll };
    Kind kind = Kind::Start;
    VoiceId id = 0;
    AudioClip clip;      // Start
    VoiceParams params;  // Start, Set
    float volume = 1;    // Volume
};

class Mixer {
public:
    Mixer() { voices_.reserve(64); }  // so starting a voice on the audio thread rarely allocates

    void start(VoiceId id, const AudioClip& clip, const VoiceParams& params);
    void stop(VoiceId id);
    void stopAll() { voices_.clear(); }
    void set(VoiceId id, const VoiceParams& params);
    void apply(const VoiceCommand& command);
    // The global volume, held to 0..1.
    void setVolume(float volume);
    float volume() const { return volume_; }

    bool isPlaying(VoiceId id) const { return find(id) != nullptr; }
    // Null when the voice is not playing.
    const VoiceParams* params(VoiceId id) const;
    // Null when the voice is not playing.
    const AudioClip* clip(VoiceId id) const;
    // Seconds into the clip (at pitch 1); 0 when the voice is not playing.
    double position(VoiceId id) const;
    std::size_t voiceCount() const { return voices_.size(); }
    // 1 while the mix has stayed within full scale; lower while the limiter holds it down.
    float limiterGain() const { return limiterGain_; }

    // Plays `seconds` of every voice into nowhere.
    void advance(double seconds);
    // Writes `frames` interleaved frames of `channels` channels at `rate` Hz into `out`.
    void mix(float* out, int frames, int channels, int rate);

private:
    struct Voice {
        VoiceId id = 0;
        AudioClip clip;
        double position = 0;  // in clip frames
        VoiceParams params;
    };
    const Voice* find(VoiceId id) const;
    Voice* find(VoiceId id);
    // Moves by `delta` clip frames; false once a voice that does not loop runs off an end.
    static bool move(Voice& voice, double delta);
    static float sampleAt(const Voice& voice, const float* samples, int channel);
    void limit(float* out, int frames, int channels, int rate);

    std::vector<Voice> voices_;
    float volume_ = 1;
    float limiterGain_ = 1;
};

}  // namespace cr
