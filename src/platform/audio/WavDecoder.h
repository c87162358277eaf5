#pragma once
// Reads a RIFF/WAVE image: PCM of 8, 16, 24 or 32 bits, or 32/64-bit float, mono or stereo,
// any rate (also in the extensible header). Every size in the file is checked against the
// bytes actually there, so a damaged file is a ClipError, never a read past the end.
#include <cstdint>
#include <span>
#include <vector>

namespace cr {

struct DecodedWav {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, -1..1
};

// Throws ClipError saying what is wrong (without the file name; the caller adds it).
DecodedWav decodeWav(std::span<const std::uint8_t> bytes);

}  // namespace cr
