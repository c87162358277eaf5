#pragma once
// The audio service: sources' voices, the global volume, and the backend that sounds them.
// Guarantees: is-playing comes from our own account of every voice, advanced by the frame
// time, so headless runs see what a player hears. Voices run on UNSCALED time: at time scale 0
// the pause panel's clicks still play out, as on a device (the game mutes its loops itself).
// Algorithm: calls update a local mixer and queue commands; the queue goes out once a frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace cr {

class AudioSource;
class Log;

enum class AudioOutput {
    Silent,  // headless: nothing is opened
    Device,  // a window: the sound device, or silent with one log line when none opens
};

// Opens the sound device (the window module's SDL one); null, with the reason, when none opens.
using AudioDeviceOpener = std::function<std::unique_ptr<AudioBackend>(std::string& error)>;

class Audio : public EngineService {
public:
    // Construct before the Engine it is provided to, so it outlives the scene's sources.
    Audio() : Audio(std::make_unique<SilentAudioBackend>()) {}
    // The device comes from `openDevice`; none given, a Device output plays silently too.
    Audio(Log& log, AudioOutput output, const AudioDeviceOpener& openDevice);
    explicit Audio(std::unique_ptr<AudioBackend> backend);
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    ~Audio() override;

    // The listener's volume over every source, held to 0..1.
    void setVolume(float volume);
    float volume() const { return volume_; }
    // Silences everything while set, whatever the volume says; the volume is kept for after.
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    std::string backendName() const { return backend_->name(); }

    struct VoiceInfo {
        bool main = false;  // the source's clip, as opposed to a one-shot
        AudioClip clip;
        VoiceParams params;
        double seconds = 0;  // into the clip
    };

    // What AudioSource uses; `main` replaces the source's main voice, a one-shot adds one.
    void play(AudioSource& source, const AudioClip& clip, float volumeScale, bool main);
    void stop(const AudioSource& source);
    std::vector<VoiceInfo> voicesOf(const AudioSource& source) const;
    std::size_t voiceCount() const { return tracks_.size(); }

    void beginFrame(Engine& engine) override;
    void endOfFrame(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;
    void shutdown(Engine& engine) override;

private:
    struct Track {
        VoiceId id = 0;
        Handle<AudioSource> owner;
        const AudioSource* key = nullptr;  // compared only, never read through
        bool main = false;
        float scale = 1;
    };
    static VoiceParams paramsFor(const AudioSource& source, const Track& track);
    void stopTrack(const Track& track);
    void flush();
    void sendVolume();

    std::unique_ptr<AudioBackend> backend_;
    Mixer model_;  // advanced without sound: the account every answer comes from
    std::vector<Track> tracks_;
    std::vector<VoiceCommand> pending_;
    VoiceId nextId_ = 1;
    float volume_ = 1;
    bool muted_ = false;
};

}  // namespace cr
