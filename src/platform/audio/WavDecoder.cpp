/*
 * Turns the bytes of a WAV file into interleaved float samples within -1..1. It walks the chunks,
 * remembers the format and the data, and converts only once both are found, so their order does
 * not matter. The format is checked in full beforehand, which lets the sample decoding go without
 * checks of its own. Input it cannot use ends in a ClipError.
 */
#include "platform/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "platform/audio/AudioClip.h"

namespace cr {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

// Assembled byte by byte, so the little-endian value comes out right on any host and `p` needs no
// alignment.
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t readU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct Format {
    std::uint16_t code = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    int blockAlign = 0;
};

Format readFormat(std::span<const std::uint8_t> chunk) {
    if (chunk.size() < 16) {
        throw ClipError("format chunk is too short");
    }
    Format f;
    f.code = readU16(&chunk[0]);
    f.channels = readU16(&chunk[2]);
    // Held to 2^30 so the cast to int cannot turn negative.
    f.sampleRate = static_cast<int>(std::min<std::uint32_t>(readU32(&chunk[4]), 1u << 30));
    f.blockAlign = readU16(&chunk[12]);
    f.bits = readU16(&chunk[14]);
    // The extensible code only says that the real one lies further in; replacing it here lets the
    // checks below treat both layouts alike.
    if (f.code == kExtensible) {
        if (chunk.size() < 26) {
            throw ClipError("extensible format chunk is too short");
        }
        f.code = readU16(&chunk[24]);  // the first two bytes of the sub-format's GUID
    }
    if (f.code != kPcm && f.code != kFloat) {
        throw ClipError("sample format " + std::to_string(f.code) +
                        " is not supported (only PCM and float)");
    }
    const bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    const bool floatBits = f.bits == 32 || f.bits == 64;
    if ((f.code == kPcm && !pcmBits) || (f.code == kFloat && !floatBits)) {
        throw ClipError(std::to_string(f.bits) + "-bit " + (f.code == kPcm ? "PCM" : "float") +
                        " samples are not supported");
    }
    if (f.channels != 1 && f.channels != 2) {
        throw ClipError("has " + std::to_string(f.channels) +
                        " channels; only mono and stereo are supported");
    }
    if (f.sampleRate <= 0) {
        throw ClipError("sample rate is 0");
    }
    // Samples must be packed without gaps: 16-bit stereo needs 2 * 16 / 8 = 4 bytes. decodeWav
    // relies on this both to divide by the block size and to step from sample to sample.
    if (f.blockAlign != f.channels * f.bits / 8) {
        throw ClipError("block size " + std::to_string(f.blockAlign) +
                        " does not match the sample format");
    }
    return f;
}

// Float samples are full scale at 1; louder ones are clipped there, as the output would clip
// them, and a 64-bit one too large for a float would otherwise become infinity. One bad
// sample must not poison the mix.
float floatSample(double v) {
    // Infinities become silence, not full scale, and so does NaN, which clamp would let through.
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1.0, 1.0)) : 0.0f;
}

float decodeSample(const std::uint8_t* p, const Format& f) {
    if (f.code == kFloat) {
        if (f.bits == 32) {
            std::uint32_t raw = readU32(p);
            float v;
            // Copying the bits reinterprets them as a float without breaking the aliasing rules.
            std::memcpy(&v, &raw, sizeof v);
            return floatSample(v);
        }
        // The high half is widened first, as shifting a 32-bit value by 32 is undefined.
        std::uint64_t raw = readU32(p) | (static_cast<std::uint64_t>(readU32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &raw, sizeof v);
        return floatSample(v);
    }
    switch (f.bits) {
        case 8:
            // 0 becomes -1, 128 becomes 0 and 255 about 0.992.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(readU16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that their sign bit becomes its sign;
            // the shift back down then extends it. Bytes FF FF FF give -256, then -1.
            std::int32_t v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) |
                                                       (static_cast<std::uint32_t>(p[2]) << 24));
            return static_cast<float>(v >> 8) / 8388608.0f;
        }
        // Only 32 bits can arrive here, as readFormat refuses other sizes.
        default:
            return static_cast<float>(static_cast<std::int32_t>(readU32(p))) / 2147483648.0f;
    }
}

}  // namespace

DecodedWav decodeWav(std::span<const std::uint8_t> bytes) {
    // The size test comes first to keep both comparisons inside the buffer. The length stored at
    // byte 4 is not consulted.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw ClipError("not a WAV file (no RIFF/WAVE header)");
    }
    std::optional<Format> format;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t at = 12;
    // A tail too short for a chunk header is ignored.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* header = bytes.data() + at;
        const std::size_t size = readU32(header + 4);
        at += 8;
        // Written as a subtraction because `at` is within the file here, while adding a huge
        // `size` to it could wrap where size_t is 32 bits.
        if (size > bytes.size() - at) {
            throw ClipError("chunk \"" + std::string(reinterpret_cast<const char*>(header), 4) +
                            "\" runs past the end of the file (truncated?)");
        }
        std::span<const std::uint8_t> body = bytes.subspan(at, size);
        // Other chunks are skipped, and a repeated format or data chunk replaces the earlier one.
        if (std::memcmp(header, "fmt ", 4) == 0) {
            format = readFormat(body);
        } else if (std::memcmp(header, "data", 4) == 0) {
            data = body;
        }
        // A 5-byte chunk moves on by 6. If the last pad byte is absent, `at` ends one past the
        // file and the loop stops.
        at += size + (size & 1);  // chunks are padded to an even size
    }
    if (!format) {
        throw ClipError("has no format chunk");
    }
    if (!data) {
        throw ClipError("has no data chunk");
    }
    const std::size_t frameBytes = static_cast<std::size_t>(format->blockAlign);
    // Rounds down, dropping a partial last frame: 10 bytes at 4 per frame make 2 frames.
    const std::size_t frames = data->size() / frameBytes;
    if (frames == 0) {
        throw ClipError("has no samples");
    }
    DecodedWav out;
    out.sampleRate = format->sampleRate;
    out.channels = format->channels;
    out.samples.reserve(frames * static_cast<std::size_t>(format->channels));
    const std::size_t sampleBytes = static_cast<std::size_t>(format->bits / 8);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(format->channels); ++i) {
        out.samples.push_back(decodeSample(data->data() + i * sampleBytes, *format));
    }
    return out;
}

}  // namespace cr
