// A sound description from any bytes: a clip of bounded length or a ClipError.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Tone.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json description = nlohmann::json::parse(data, data + size, nullptr, false);
    if (description.is_discarded()) {
        return 0;
    }
    try {
        cr::AudioClip clip = cr::makeTone("fuzz", cr::toneRecipeFromJson(description));
        if (clip.length() > 61.0f) {
            __builtin_trap();  // longer than a description may ask for
        }
    } catch (const cr::ClipError&) {
    }
    return 0;
}
