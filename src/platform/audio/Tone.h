#pragma once
// Built-in sounds made from a short description instead of a recording, so the game ships no
// audio assets: {"tone": 880, "seconds": 0.08, "shape": "square"}. Optional: "to" (end
// frequency of a sweep), "volume" (0..1, default 0.5), "fade" (seconds at each end, default
// 0.005; 0 for seamless loops), "seed" (for "noise"). Shapes: sine, square, triangle, saw, noise.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace cr {

enum class ToneShape { Sine, Square, Triangle, Saw, Noise };

struct ToneRecipe {
    float frequency = 440;
    float endFrequency = 440;
    float seconds = 0.1f;
    ToneShape shape = ToneShape::Sine;
    float volume = 0.5f;
    float fade = 0.005f;
    unsigned seed = 1;
};

inline constexpr int kToneSampleRate = 22050;

// Throws ClipError naming the bad or unknown entry.
ToneRecipe toneRecipeFromJson(const nlohmann::json& j);
// The clip knows its length at once; its samples are made when first asked for.
AudioClip makeTone(std::string name, const ToneRecipe& recipe);
std::int64_t toneFrames(const ToneRecipe& recipe);
std::vector<float> toneSamples(const ToneRecipe& recipe);

}  // namespace cr
