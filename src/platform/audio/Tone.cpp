/*
 * Turns a JSON description into a checked recipe, and a recipe into mono float samples. The range
 * checks sit in toneRecipeFromJson; the synthesis takes a recipe as it is. makeTone fixes the
 * clip's length at once and leaves toneSamples to run later, so both take their frame count from
 * toneFrames and cannot disagree.
 */
#include "platform/audio/Tone.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <utility>

namespace cr {

namespace {

// The bounds are doubles: the file's numbers are compared as written, so a value at a bound
// (0.001 seconds) is inside it, not just outside its nearest float.
float number(const nlohmann::json& j, const char* key, float fallback, double low, double high) {
    if (!j.contains(key)) {
        return fallback;
    }
    const nlohmann::json& v = j.at(key);
    // On a non-number, get<double> would throw the JSON library's own exception instead of
    // ClipError, so is_number has to come first.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low ||
        v.get<double>() > high) {
        throw ClipError(std::string("\"") + key + "\" must be a number from " +
                        std::to_string(low) + " to " + std::to_string(high));
    }
    return v.get<float>();
}

ToneShape shapeNamed(const std::string& name) {
    static constexpr std::pair<const char*, ToneShape> kShapes[] = {
        {"sine", ToneShape::Sine},
        {"square", ToneShape::Square},
        {"triangle", ToneShape::Triangle},
        {"saw", ToneShape::Saw},
        {"noise", ToneShape::Noise}};
    for (const auto& [shapeName, shape] : kShapes) {
        if (name == shapeName) {
            return shape;
        }
    }
    throw ClipError("unknown shape \"" + name + "\" (sine, square, triangle, saw or noise)");
}

float wave(ToneShape shape, double phase, unsigned& noise) {
    // Only the fraction of the phase counts: 2.75 cycles reads the wave at 0.75, where a triangle
    // is at 0 and a saw at 0.5.
    const double cycle = phase - std::floor(phase);
    switch (shape) {
        case ToneShape::Sine:
            return static_cast<float>(std::sin(2 * std::numbers::pi * cycle));
        case ToneShape::Square:
            return cycle < 0.5 ? 1.0f : -1.0f;
        case ToneShape::Triangle:
            return static_cast<float>(cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle);
        case ToneShape::Saw:
            return static_cast<float>(2 * cycle - 1);
        case ToneShape::Noise:
            noise = noise * 1664525u + 1013904223u;  // a fixed generator: same sound every run
            // The top 24 bits, 0 to 16777215, map onto -1 to just under 1, and 24 bits fit a float
            // exactly.
            return static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
    }
    return 0;
}

}  // namespace

ToneRecipe toneRecipeFromJson(const nlohmann::json& j) {
    if (!j.is_object()) {
        throw ClipError("a tone must be an object like {\"tone\": 880, \"seconds\": 0.1}");
    }
    // Unknown names are refused, so a misspelt optional entry does not quietly fall back to its
    // default.
    for (const auto& [key, value] : j.items()) {
        if (key != "tone" && key != "to" && key != "seconds" && key != "shape" && key != "volume" &&
            key != "fade" && key != "seed") {
            throw ClipError("unknown tone entry \"" + key + "\"");
        }
    }
    if (!j.contains("tone") || !j.contains("seconds")) {
        throw ClipError("a tone needs \"tone\" (Hz) and \"seconds\"");
    }
    // Half the sample rate, 11025 Hz, is the highest frequency the samples can carry; a higher one
    // would fold back as a lower tone.
    constexpr float kHighest = kToneSampleRate / 2.0f;
    ToneRecipe recipe;
    recipe.frequency = number(j, "tone", 440, 1, kHighest);
    // Without "to" the end equals the start, which gives a steady tone.
    recipe.endFrequency = number(j, "to", recipe.frequency, 1, kHighest);
    recipe.seconds = number(j, "seconds", 0.1f, 0.001, 60);
    recipe.volume = number(j, "volume", 0.5f, 0, 1);
    recipe.fade = number(j, "fade", 0.005f, 0, 30);
    recipe.seed = static_cast<unsigned>(number(j, "seed", 1, 0, 1e9));
    if (j.contains("shape")) {
        if (!j.at("shape").is_string()) {
            throw ClipError("\"shape\" must be a text");
        }
        recipe.shape = shapeNamed(j.at("shape").get<std::string>());
    }
    return recipe;
}

std::int64_t toneFrames(const ToneRecipe& recipe) {
    // Rounded to whole frames, so 0.08 s gives 1764, and never fewer than one.
    return static_cast<std::int64_t>(
        std::max(1.0, std::round(static_cast<double>(recipe.seconds) * kToneSampleRate)));
}

std::vector<float> toneSamples(const ToneRecipe& recipe) {
    const auto frames = static_cast<std::size_t>(toneFrames(recipe));
    const double fadeFrames = static_cast<double>(recipe.fade) * kToneSampleRate;
    std::vector<float> samples(frames);
    double phase = 0;
    unsigned noise = recipe.seed;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        const double hz = recipe.frequency + (recipe.endFrequency - recipe.frequency) * t;
        double gain = recipe.volume;
        if (fadeFrames > 0) {
            // Ramps at both ends keep a short tone from clicking.
            const double edge = static_cast<double>(std::min(i, frames - 1 - i));
            // The default fade of 0.005 s is 110.25 frames: frame 0 is silent, frame 55 is at
            // about half gain and frame 111 is the first at full gain. A tone shorter than two
            // fades never reaches its full volume.
            gain *= std::min(1.0, edge / fadeFrames);
        }
        samples[i] = static_cast<float>(gain) * wave(recipe.shape, phase, noise);
        // Each frame adds its own frequency's share of a cycle. Computing the phase as hz times
        // elapsed time would make a sweep travel twice as far as asked.
        phase += hz / kToneSampleRate;
    }
    return samples;
}

AudioClip makeTone(std::string name, const ToneRecipe& recipe) {
    // The recipe is captured by value because the samples may be made after the caller's recipe is
    // gone.
    return AudioClip::deferred(std::move(name), kToneSampleRate, 1, toneFrames(recipe),
                               [recipe] { return toneSamples(recipe); });
}

}  // namespace cr
