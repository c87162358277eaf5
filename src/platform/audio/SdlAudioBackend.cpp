#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <mutex>

namespace cr {

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // ~21 ms: short enough for clicks to feel immediate

class SdlAudioBackend : public AudioBackend {
public:
    ~SdlAudioBackend() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);  // waits for a running callback to finish
        }
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_F32SYS;
        want.channels = kChannels;
        want.samples = kBufferFrames;
        want.callback = &SdlAudioBackend::callback;
        want.userdata = this;
        SDL_AudioSpec got{};
        // No changes allowed: SDL converts to the device's own format behind the callback.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void submit(const std::vector<VoiceCommand>& commands) override {
        if (commands.empty()) {
            return;
        }
        // Clips made from descriptions make their samples here, not on the audio thread.
        for (const VoiceCommand& command : commands) {
            if (command.kind == VoiceCommand::Kind::Start && command.clip) {
                command.clip.samples();
            }
        }
        std::lock_guard lock(mutex_);
        inbox_.insert(inbox_.end(), commands.begin(), commands.end());
    }

    std::string name() const override { return "sdl"; }

private:
    static void callback(void* self, Uint8* stream, int bytes) {
        static_cast<SdlAudioBackend*>(self)->fill(reinterpret_cast<float*>(stream),
                                                  bytes / static_cast<int>(sizeof(float)));
    }

    void fill(float* out, int samples) {
        {
            std::lock_guard lock(mutex_);
            working_.swap(inbox_);
        }
        for (const VoiceCommand& command : working_) {
            mixer_.apply(command);
        }
        working_.clear();
        mixer_.mix(out, samples / kChannels, kChannels, kRate);
    }

    bool initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::mutex mutex_;
    std::vector<VoiceCommand> inbox_;    // filled by the game thread
    std::vector<VoiceCommand> working_;  // the audio thread's, swapped with the inbox
    Mixer mixer_;                        // touched by the audio thread only
};

}  // namespace

std::unique_ptr<AudioBackend> openSdlAudioBackend(std::string& error) {
    auto backend = std::make_unique<SdlAudioBackend>();
    if (!backend->open(error)) {
        return nullptr;
    }
    return backend;
}

}  // namespace cr
