#pragma once
// A sound as decoded samples: float, interleaved, mono or stereo, at the rate it was made at
// (the mixer resamples while it plays). A clip is a shared, immutable value: copies are cheap
// and point at the same samples, so sources, voices and the audio thread can all hold one.
// A clip made from a description knows its length at once but makes its samples only when they
// are first asked for, so a run that never sounds it never pays for them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace cr {

// A clip that cannot be made; the message names the file and what is wrong with it.
class ClipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AudioClip {
public:
    AudioClip() = default;  // no clip: playing it does nothing

    // A ".wav" file, or a ".json" tone description (see Tone.h). Throws ClipError.
    static AudioClip load(const std::filesystem::path& file);
    // `samples` holds frames() * channels values; channels is 1 or 2. Throws ClipError.
    static AudioClip fromSamples(std::string name, int sampleRate, int channels,
                                 std::vector<float> samples);
    // A clip of `frames` frames whose samples `make` returns when first needed; `make` must
    // return exactly frames * channels values.
    static AudioClip deferred(std::string name, int sampleRate, int channels, std::int64_t frames,
                              std::function<std::vector<float>()> make);

    explicit operator bool() const { return data_ != nullptr; }
    const std::string& name() const;
    int sampleRate() const { return data_ ? data_->sampleRate : 0; }
    int channels() const { return data_ ? data_->channels : 0; }
    std::int64_t frames() const { return data_ ? data_->frames : 0; }
    // Seconds at pitch 1; 0 for no clip.
    float length() const;
    // Sample `channel` of frame `frame`; both must be in range.
    float sample(std::int64_t frame, int channel) const {
        return samples()[static_cast<std::size_t>(frame * data_->channels + channel)];
    }
    // All frames() * channels() values, interleaved, made now if not yet; needs a clip.
    const float* samples() const;

    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

private:
    struct Data {
        std::string name;
        int sampleRate = 0;
        int channels = 0;
        std::int64_t frames = 0;
        mutable std::once_flag made;
        mutable std::function<std::vector<float>()> make;  // empty once made
        mutable std::vector<float> samples;
    };
    std::shared_ptr<const Data> data_;
};

// A clip field in a scene file: a path relative to the content folder, or null for none.
template <>
struct FieldCodec<AudioClip> {
    static std::string typeName() { return "audio clip"; }
    static void read(AudioClip& value, const nlohmann::json& j, FieldContext& context);
};

}  // namespace cr
