// A WAV file from any bytes: finite samples or a ClipError, never a read past the end.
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
            if (!std::isfinite(sample)) {
                __builtin_trap();
            }
        }
    } catch (const cr::ClipError&) {
    }
    return 0;
}
