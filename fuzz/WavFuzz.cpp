// A WAV file from any bytes: samples in -1..1 or a ClipError, never a read past the end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        cr::DecodedWav wav = cr::decodeWav(std::span<const std::uint8_t>(data, size));
        for (float sample : wav.samples) {
            if (!(std::fabs(sample) <= 1.0f)) {
                __builtin_trap();
            }
        }
    } catch (const cr::ClipError&) {
    }
    return 0;
}
