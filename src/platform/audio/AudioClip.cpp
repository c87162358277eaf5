/*
 * Makes clips from WAV files, JSON tone descriptions, finished samples or a function that supplies
 * them later. Loading picks the reader by file extension, and errors from decoding or checking are
 * caught and thrown again with the file's path in front, so the inner messages don't need to name
 * it. The scene field reader turns a failed load into a field error in turn. Copies of a clip
 * share one data block, whose samples are filled in at most once, under a once flag.
 */
#include "platform/audio/AudioClip.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/audio/Tone.h"
#include "platform/audio/WavDecoder.h"
#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"

namespace cr {

namespace {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw ClipError(file.string() + ": not a regular file");
    }
    // Checked before reading, so an oversized file is refused without being pulled into memory.
    if (std::filesystem::file_size(file, ec) > kContentFileLimit || ec) {
        throw ClipError(file.string() + ": larger than the content file limit");
    }
    // The deleter closes the file on the throwing paths too.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                       &std::fclose);
    if (!in) {
        throw ClipError(file.string() + ": no such file or it cannot be read");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // fread returns 0 both at the end of the file and on a failure; only ferror tells them apart,
    // and without it a partly read file would pass as whole.
    if (std::ferror(in.get()) != 0) {
        throw ClipError(file.string() + ": no such file or it cannot be read");
    }
    return bytes;
}

}  // namespace

AudioClip AudioClip::load(const std::filesystem::path& file) {
    const std::string kind = file.extension().string();
    const std::string name = file.stem().string();
    if (kind == ".wav" || kind == ".WAV") {
        std::vector<std::uint8_t> bytes = readBytes(file);
        try {
            DecodedWav wav = decodeWav(bytes);
            // Stays inside the try, so a refusal by fromSamples also gets the path, as in
            // "click.wav: has no samples".
            return fromSamples(name, wav.sampleRate, wav.channels, std::move(wav.samples));
        } catch (const ClipError& e) {
            throw ClipError(file.string() + ": " + e.what());
        }
    }
    if (kind == ".json") {
        std::vector<std::uint8_t> bytes = readBytes(file);
        try {
            nlohmann::json j = parseContentJson(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            // Identical descriptions are synthesised once: the clips share their samples while
            // any of them lives. Only weak references are kept, so nothing outlives its users.
            static std::mutex guard;
            static std::unordered_map<std::string, std::weak_ptr<const Data>> made;
            // The name is part of the key because the shared data carries it: equal descriptions
            // in a.json and b.json give two clips. Dumping the parsed JSON makes spacing and the
            // order of object keys irrelevant.
            const std::string key = name + '\n' + j.dump();
            std::lock_guard<std::mutex> lock(guard);
            if (auto it = made.find(key); it != made.end()) {
                // lock() checks and takes a reference in one step, so the data cannot vanish
                // between the two.
                if (std::shared_ptr<const Data> data = it->second.lock()) {
                    AudioClip clip;
                    clip.data_ = std::move(data);
                    return clip;
                }
            }
            // Made while the lock is held, so a second thread loading the same description waits
            // and then finds this clip.
            AudioClip clip = makeTone(name, toneRecipeFromJson(j));
            // Dead entries are swept only from 256 on. Living ones stay, so the map can grow past
            // that number.
            if (made.size() >= 256) {
                std::erase_if(made, [](const auto& entry) { return entry.second.expired(); });
            }
            // Assigned rather than inserted, since an expired entry may still sit under this key.
            made[key] = clip.data_;
            return clip;
        } catch (const nlohmann::json::exception& e) {
            throw ClipError(file.string() + ": " + e.what());
        } catch (const JsonRefused& e) {
            throw ClipError(file.string() + ": " + e.what());
        } catch (const ClipError& e) {
            throw ClipError(file.string() + ": " + e.what());
        }
    }
    throw ClipError(file.string() + ": not a sound file (expected .wav or a .json tone)");
}

AudioClip AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                 std::vector<float> samples) {
    // Comes before the remainder and division below, which a channel count of 0 would break.
    if (channels != 1 && channels != 2) {
        throw ClipError("has " + std::to_string(channels) +
                        " channels; only mono and stereo are supported");
    }
    if (sampleRate <= 0) {
        throw ClipError("has no sample rate");
    }
    // Stereo with 5 values leaves a remainder of 1 and is refused; 6 values make 3 frames.
    if (samples.empty() || samples.size() % static_cast<std::size_t>(channels) != 0) {
        throw ClipError(samples.empty() ? "has no samples" : "ends in the middle of a frame");
    }
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->sampleRate = sampleRate;
    data->channels = channels;
    data->frames = static_cast<std::int64_t>(samples.size()) / channels;
    data->samples = std::move(samples);
    AudioClip clip;
    clip.data_ = std::move(data);
    return clip;
}

AudioClip AudioClip::deferred(std::string name, int sampleRate, int channels, std::int64_t frames,
                              std::function<std::vector<float>()> make) {
    if (channels != 1 && channels != 2) {
        throw ClipError("has " + std::to_string(channels) +
                        " channels; only mono and stereo are supported");
    }
    if (sampleRate <= 0) {
        throw ClipError("has no sample rate");
    }
    if (frames <= 0 || !make) {
        throw ClipError("has no samples");
    }
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->sampleRate = sampleRate;
    data->channels = channels;
    // Taken on the caller's word, so that the length is known without running the function.
    data->frames = frames;
    data->make = std::move(make);
    AudioClip clip;
    clip.data_ = std::move(data);
    return clip;
}

// Must not be called on an empty clip. Samples given up front have no function, so the once block
// does nothing for them. If the function throws, the flag stays unset and the next call tries
// again.
const float* AudioClip::samples() const {
    const Data& data = *data_;
    // Whichever thread asks first makes them; the others wait for that one.
    std::call_once(data.made, [&data] {
        if (data.make) {
            data.samples = data.make();
            // Releases whatever the function had captured.
            data.make = nullptr;
        }
    });
    return data.samples.data();
}

const std::string& AudioClip::name() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    return data_ ? data_->name : none;
}

float AudioClip::length() const {
    // Divided as doubles, so fractions of a second survive: 66150 frames at 44100 give 1.5.
    return data_ ? static_cast<float>(static_cast<double>(data_->frames) / data_->sampleRate) : 0;
}

void FieldCodec<AudioClip>::read(AudioClip& value, const nlohmann::json& j, FieldContext& context) {
    if (j.is_null()) {
        value = AudioClip();
        return;
    }
    if (!j.is_string()) {
        throw FieldError("expected the path of a sound file (\"sounds/click.json\") or null");
    }
    const std::string relative = j.get<std::string>();
    try {
        // A failed load throws before the assignment, so the field keeps its earlier clip.
        value = AudioClip::load(context.contentPath(relative));
    } catch (const ClipError& e) {
        throw FieldError("sound \"" + relative + "\" cannot be used: " + e.what());
    }
}

}  // namespace cr
