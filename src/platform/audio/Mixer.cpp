/*
 * Holds the list of sounding voices, changed by direct calls or by commands, and steps them
 * through their clips, either adding samples to a buffer or only counting time. Both ways use the
 * same step function, whose result decides when a voice is erased. Nothing here locks, so one
 * thread at a time may use a mixer.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cr {

void Mixer::start(VoiceId id, const AudioClip& clip, const VoiceParams& params) {
    // An empty clip never becomes a voice, so later code reads a voice's clip without checking for
    // one.
    if (!clip) {
        return;
    }
    Voice voice;
    voice.id = id;
    voice.clip = clip;
    voice.params = params;
    // Backwards from the last frame, so either way every frame is heard once.
    voice.position = params.pitch < 0 ? static_cast<double>(clip.frames() - 1) : 0.0;
    voices_.push_back(std::move(voice));
}

void Mixer::stop(VoiceId id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

// Keeps the position, so retuning does not restart the voice. An unknown id is ignored, since the
// voice may already have run out.
void Mixer::set(VoiceId id, const VoiceParams& params) {
    if (Voice* v = find(id)) {
        v->params = params;
    }
}

void Mixer::apply(const VoiceCommand& command) {
    switch (command.kind) {
        case VoiceCommand::Kind::Start:
            start(command.id, command.clip, command.params);
            break;
        case VoiceCommand::Kind::Stop:
            stop(command.id);
            break;
        case VoiceCommand::Kind::Set:
            set(command.id, command.params);
            break;
        case VoiceCommand::Kind::Volume:
            setVolume(command.volume);
            break;
        case VoiceCommand::Kind::StopAll:
            stopAll();
            break;
    }
}

void Mixer::setVolume(float volume) {
    // NaN is tested apart because clamp would hand it back, and it would then spread to the mixed
    // samples.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

const VoiceParams* Mixer::params(VoiceId id) const {
    const Voice* v = find(id);
    return v ? &v->params : nullptr;
}

const AudioClip* Mixer::clip(VoiceId id) const {
    const Voice* v = find(id);
    return v ? &v->clip : nullptr;
}

double Mixer::position(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->position / v->clip.sampleRate() : 0.0;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

Mixer::Voice* Mixer::find(VoiceId id) {
    return const_cast<Voice*>(std::as_const(*this).find(id));
}

bool Mixer::move(Voice& voice, double delta) {
    const double frames = static_cast<double>(voice.clip.frames());
    voice.position += delta;
    if (voice.params.loop) {
        if (voice.position >= frames || voice.position < 0) {
            // The overshoot is kept so loops stay in time: in a 100-frame clip, 102.5 becomes 2.5,
            // and -3 becomes 97. fmod keeps the sign of its input, hence the second step.
            voice.position = std::fmod(voice.position, frames);
            if (voice.position < 0) {
                voice.position += frames;
            }
        }
        return true;
    }
    // Only the end being moved towards can finish a voice.
    if (delta > 0) {
        return voice.position < frames;
    }
    if (delta < 0) {
        return voice.position >= 0;
    }
    return true;  // pitch 0 holds the voice where it is
}

float Mixer::sampleAt(const Voice& voice, const float* samples, int channel) {
    const AudioClip& clip = voice.clip;
    const std::int64_t last = clip.frames() - 1;
    const double at = std::clamp(voice.position, 0.0, static_cast<double>(last));
    const auto i = static_cast<std::int64_t>(at);
    const float frac = static_cast<float>(at - static_cast<double>(i));
    const std::int64_t next = i < last ? i + 1 : (voice.params.loop ? 0 : last);
    const int channels = clip.channels();
    const float a = samples[static_cast<std::size_t>(i * channels + channel)];
    const float b = samples[static_cast<std::size_t>(next * channels + channel)];
    // Position 2.25 gives three quarters of frame 2 and a quarter of frame 3.
    return a + (b - a) * frac;
}

void Mixer::advance(double seconds) {
    // The predicate does the stepping, and erase_if calls it once for each voice. Half a second of
    // a 22050 Hz clip at pitch 2 moves it 22050 frames.
    std::erase_if(voices_, [seconds](Voice& v) {
        return !move(v, seconds * v.clip.sampleRate() * v.params.pitch);
    });
}

void Mixer::mix(float* out, int frames, int channels, int rate) {
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    std::fill(out, out + count, 0.0f);
    std::erase_if(voices_, [&](Voice& v) {
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 moves about 0.459 frames for
        // each one at 48000 Hz.
        const double step = static_cast<double>(v.clip.sampleRate()) / rate * v.params.pitch;
        // With 0 as the first argument, max turns a NaN gain into 0 as well as a negative one.
        // There is no upper bound; the limiter deals with loud sums.
        const float gain = std::max(0.0f, v.params.gain) * volume_;
        const bool stereoClip = v.clip.channels() == 2;
        const float* samples = v.clip.samples();
        for (int f = 0; f < frames; ++f) {
            float* frame = out + static_cast<std::size_t>(f) * static_cast<std::size_t>(channels);
            if (channels == 1) {
                frame[0] +=
                    gain * (stereoClip ? 0.5f * (sampleAt(v, samples, 0) + sampleAt(v, samples, 1))
                                       : sampleAt(v, samples, 0));
            } else {
                frame[0] += gain * sampleAt(v, samples, 0);
                frame[1] += gain * sampleAt(v, samples, stereoClip ? 1 : 0);
            }
            // The sample is taken before the move, so the starting frame is heard. A voice that
            // ends mid-buffer adds nothing to the rest of it.
            if (!move(v, step)) {
                return true;
            }
        }
        return false;
    });
    // Runs on the finished sum, and even with no voices, so the gain also recovers through
    // silence.
    limit(out, frames, channels, rate);
}

void Mixer::limit(float* out, int frames, int channels, int rate) {
    constexpr double kReleaseSeconds = 0.25;
    // The share of the remaining gap closed per frame: from 0.5, a quarter second without new
    // peaks brings the gain to about 0.82.
    const auto release = static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate)));
    for (int f = 0; f < frames; ++f) {
        float* frame = out + static_cast<std::size_t>(f) * static_cast<std::size_t>(channels);
        float peak = 0;
        for (int c = 0; c < channels; ++c) {
            peak = std::max(peak, std::abs(frame[c]));
        }
        // One gain serves all channels, which keeps the stereo balance. A peak of 2 sets it to
        // 0.5; a following peak of 1.5 then lands near 0.75 and changes nothing.
        if (peak * limiterGain_ > 1.0f) {
            limiterGain_ = 1.0f / peak;
        }
        for (int c = 0; c < channels; ++c) {
            // The clamp only catches rounding at the very top.
            frame[c] = std::clamp(frame[c] * limiterGain_, -1.0f, 1.0f);
        }
        limiterGain_ += (1.0f - limiterGain_) * release;
        if (limiterGain_ > 0.9999f) {
            limiterGain_ = 1;  // the last steps would otherwise stall a rounding short of it
        }
    }
}

}  // namespace cr
