/*
 * Keeps a model of the playing voices and a device backend in step. Starts, stops and settings are
 * made in the model and queued as commands, and the queue goes out in one batch at the end of the
 * frame, when a scene unloads and at shutdown. A track ties a voice's id to the source it plays
 * for. The start of a frame moves the model on and drops the tracks that played out, so the end of
 * the frame can look up each remaining track in the model without a check.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace cr {

namespace {

std::unique_ptr<AudioBackend> openBackend(Log& log, AudioOutput output,
                                          const AudioDeviceOpener& openDevice) {
    if (output == AudioOutput::Device) {
        std::string error = "no sound output in this build";
        if (auto device = openDevice ? openDevice(error) : nullptr) {
            return device;
        }
        log.warning("audio: no sound device could be opened (" + error +
                    "); the game plays silently");
    }
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace

Audio::Audio(Log& log, AudioOutput output, const AudioDeviceOpener& openDevice)
    : Audio(openBackend(log, output, openDevice)) {}

// A null backend becomes the silent one, so flush can use backend_ unchecked.
Audio::Audio(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

Audio::~Audio() = default;

void Audio::setVolume(float volume) {
    // clamp would let NaN through, since its comparisons with NaN are false, so NaN is turned into
    // silence first.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    sendVolume();
}

void Audio::setMuted(bool muted) {
    if (muted != muted_) {
        muted_ = muted;
        sendVolume();
    }
}

void Audio::sendVolume() {
    // The mixers hear only the product; the service keeps the volume the game asked for.
    model_.setVolume(muted_ ? 0.0f : volume_);
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Volume;
    command.volume = model_.volume();
    pending_.push_back(std::move(command));
}

VoiceParams Audio::paramsFor(const AudioSource& source, const Track& track) {
    VoiceParams params;
    // Only the source's own volume is capped at 1: a volume of 0.5 with a scale of 3 gives a gain
    // of 1.5.
    params.gain = std::clamp(source.volume, 0.0f, 1.0f) * track.scale;
    params.pitch = source.pitch;
    params.loop = track.main && source.loop;
    return params;
}

void Audio::play(AudioSource& source, const AudioClip& clip, float volumeScale, bool main) {
    if (!clip) {
        return;
    }
    // A source has at most one main voice, so a new one replaces it; other voices overlap freely.
    // The old voice's Stop is queued ahead of the new Start.
    if (main) {
        auto old = std::find_if(tracks_.begin(), tracks_.end(),
                                [&](const Track& t) { return t.key == &source && t.main; });
        if (old != tracks_.end()) {
            stopTrack(*old);
            tracks_.erase(old);
        }
    }
    Track track;
    track.id = nextId_++;
    // The owner reads as null once the source is destroyed; the key is a bare address, for
    // comparing only.
    track.owner.reset(&source);
    track.key = &source;
    track.main = main;
    track.scale = std::max(0.0f, volumeScale);
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Start;
    command.id = track.id;
    command.clip = clip;
    command.params = paramsFor(source, track);
    model_.start(track.id, clip, command.params);
    pending_.push_back(std::move(command));
    tracks_.push_back(track);
}

// Leaves tracks_ alone because callers are in the middle of erasing from it; each caller must
// remove the track itself.
void Audio::stopTrack(const Track& track) {
    model_.stop(track.id);
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::Stop;
    command.id = track.id;
    pending_.push_back(std::move(command));
}

void Audio::stop(const AudioSource& source) {
    std::erase_if(tracks_, [&](const Track& t) {
        if (t.key != &source) {
            return false;
        }
        stopTrack(t);
        return true;
    });
}

std::vector<Audio::VoiceInfo> Audio::voicesOf(const AudioSource& source) const {
    std::vector<VoiceInfo> voices;
    for (const Track& t : tracks_) {
        if (t.key == &source) {
            voices.push_back(
                {t.main, *model_.clip(t.id), *model_.params(t.id), model_.position(t.id)});
        }
    }
    return voices;
}

void Audio::beginFrame(Engine& engine) {
    model_.advance(engine.time().unscaledFrameSeconds());
    // Voices that played out are gone from the model; the device's copies end by themselves.
    std::erase_if(tracks_, [&](const Track& t) { return !model_.isPlaying(t.id); });
}

void Audio::endOfFrame(Engine&) {
    // Sources' fields are plain values the game writes at any time; pick up what changed.
    std::erase_if(tracks_, [&](const Track& t) {
        const AudioSource* owner = t.owner.get();
        if (owner == nullptr) {
            stopTrack(t);
            return true;
        }
        VoiceParams now = paramsFor(*owner, t);
        if (*model_.params(t.id) != now) {
            model_.set(t.id, now);
            VoiceCommand command;
            command.kind = VoiceCommand::Kind::Set;
            command.id = t.id;
            command.params = now;
            pending_.push_back(std::move(command));
        }
        return false;
    });
    flush();
}

void Audio::sceneUnloading(Engine&, Scene& scene) {
    std::erase_if(tracks_, [&](const Track& t) {
        const AudioSource* owner = t.owner.get();
        // Voices of sources in other scenes play on; those whose source is already gone are
        // stopped along with this scene's.
        if (owner != nullptr && &owner->gameObject().scene() != &scene) {
            return false;
        }
        stopTrack(t);
        return true;
    });
    flush();
}

void Audio::shutdown(Engine&) {
    // One StopAll stands in for a Stop per track, queued after whatever is still waiting.
    tracks_.clear();
    model_.stopAll();
    VoiceCommand command;
    command.kind = VoiceCommand::Kind::StopAll;
    pending_.push_back(std::move(command));
    flush();
}

void Audio::flush() {
    backend_->submit(pending_);
    pending_.clear();
}

}  // namespace cr
