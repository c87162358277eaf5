#pragma once
// A live engine with a silent audio service, plus clips whose lengths make frame counts easy.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace cr::test {

constexpr float kFrame = 1.0f / 60.0f;

// `seconds` of a constant level at 1000 Hz.
inline AudioClip flatClip(float seconds, float level = 0.5f, std::string name = "flat") {
    auto frames = static_cast<std::size_t>(seconds * 1000.0f + 0.5f);
    return AudioClip::fromSamples(std::move(name), 1000, 1, std::vector<float>(frames, level));
}

class AudioGame {
public:
    AudioGame() : log_(false), engine_(log_) { engine_.provide(audio_); }
    ~AudioGame() { engine_.shutdown(); }

    AudioSource& source(const std::string& name = "Speaker", AudioClip clip = {}) {
        AudioSource& s = engine_.scene().createObject(name).addComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine_.tick(kFrame);
        }
    }
    // Frames run until `source` falls silent (at most `limit`).
    int framesUntilSilent(const AudioSource& source, int limit = 10000) {
        int frames = 0;
        while (source.isPlaying() && frames < limit) {
            frame();
            ++frames;
        }
        return frames;
    }

    Engine& engine() { return engine_; }
    Audio& audio() { return audio_; }
    Log& log() { return log_; }

private:
    Log log_;
    Audio audio_;  // before the engine: it outlives the sources the engine unloads
    Engine engine_;
};

// Builds WAV images byte by byte, so tests can also break them on purpose.
struct WavWriter {
    std::vector<std::uint8_t> bytes;

    void text(const char* four) { bytes.insert(bytes.end(), four, four + 4); }
    void u16(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void raw(const std::vector<std::uint8_t>& data) {
        bytes.insert(bytes.end(), data.begin(), data.end());
    }

    // A whole file: RIFF header, a plain fmt chunk, then the data chunk.
    static std::vector<std::uint8_t> file(std::uint16_t format, int channels, int rate, int bits,
                                          const std::vector<std::uint8_t>& data) {
        WavWriter w;
        w.text("RIFF");
        w.u32(static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size()));
        w.text("WAVE");
        w.text("fmt ");
        w.u32(16);
        w.u16(format);
        w.u16(static_cast<std::uint16_t>(channels));
        w.u32(static_cast<std::uint32_t>(rate));
        w.u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
        w.u16(static_cast<std::uint16_t>(channels * bits / 8));
        w.u16(static_cast<std::uint16_t>(bits));
        w.text("data");
        w.u32(static_cast<std::uint32_t>(data.size()));
        w.raw(data);
        return w.bytes;
    }
};

inline std::vector<std::uint8_t> pcm16(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) {
        auto u = static_cast<std::uint16_t>(s);
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

inline std::vector<std::uint8_t> float32(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out(samples.size() * 4);
    std::memcpy(out.data(), samples.data(), out.size());  // little-endian machines only
    return out;
}

inline std::vector<std::uint8_t> float64(const std::vector<double>& samples) {
    std::vector<std::uint8_t> out(samples.size() * 8);
    std::memcpy(out.data(), samples.data(), out.size());  // little-endian machines only
    return out;
}

}  // namespace cr::test
