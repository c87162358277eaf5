/*
 * Plays the mixer's output through a browser script node. Opening creates the audio context and a
 * buffer on the WebAssembly heap; for each block the node calls back into C++, which mixes
 * interleaved stereo into that buffer, and the script splits it into two output channels. The node
 * holds a raw pointer to the backend, so the destructor detaches the callback before the object
 * goes away.
 */
#include "platform/audio/WebAudioBackend.h"

#include <emscripten.h>

#include <vector>

namespace cr {

namespace {

// Must agree with the 2 written into the script below, which sizes the buffer and separates the
// channels by it.
constexpr int kChannels = 2;
// At 48000 Hz this is about 43 ms of sound per callback.
constexpr int kBufferFrames = 2048;  // the callback shares the page's thread: room for a frame

// 0 without Web Audio; else the context's rate. `fill` is called with the backend, a buffer of
// interleaved frames and their count, and returns nothing.
// clang-format off
EM_JS(int, crWebAudioOpen, (void* backend, int bufferFrames), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
        return 0;
    }
    const context = new Context();
    const node = context.createScriptProcessor(bufferFrames, 0, 2);
    const bytes = bufferFrames * 2 * 4;
    const buffer = _malloc(bytes);
    node.onaudioprocess = (event) => {
        _crWebAudioFill(backend, buffer, bufferFrames);
        const mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + bufferFrames * 2);
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        for (let i = 0; i < bufferFrames; ++i) {
            left[i] = mixed[2 * i];
            right[i] = mixed[2 * i + 1];
        }
    };
    node.connect(context.destination);
    const resume = () => {
        if (context.state !== "running") {
            // The listeners stay registered, so a context suspended again later is resumed by the
            // next gesture.
            context.resume();
        }
    };
    for (const kind of ["touchend", "mousedown", "keydown"]) {
        window.addEventListener(kind, resume, {capture: true});
    }
    Module.crAudio = {context, node, buffer};
    return context.sampleRate;
});
// clang-format on

// clang-format off
EM_JS(void, crWebAudioClose, (), {
    if (Module.crAudio) {
        // Detached first, so no callback can mix into the buffer freed below.
        Module.crAudio.node.onaudioprocess = null;
        Module.crAudio.node.disconnect();
        Module.crAudio.context.close();
        _free(Module.crAudio.buffer);
        Module.crAudio = null;
    }
});
// clang-format on

class WebAudioBackend : public AudioBackend {
public:
    ~WebAudioBackend() override {
        if (rate_ != 0) {
            crWebAudioClose();
        }
    }

    bool open(std::string& error) {
        // The callback cannot run until the page's thread is free again, so fill finds the rate
        // already set.
        rate_ = crWebAudioOpen(this, kBufferFrames);
        if (rate_ == 0) {
            error = "this browser has no Web Audio";
            return false;
        }
        return true;
    }

    void submit(const std::vector<VoiceCommand>& commands) override {
        for (const VoiceCommand& command : commands) {
            mixer_.apply(command);
        }
    }
    std::string name() const override { return "web"; }

    void fill(float* out, int frames) { mixer_.mix(out, frames, kChannels, rate_); }

private:
    int rate_ = 0;
    Mixer mixer_;
};

}  // namespace

std::unique_ptr<AudioBackend> openWebAudioBackend(std::string& error) {
    auto backend = std::make_unique<WebAudioBackend>();
    if (!backend->open(error)) {
        return nullptr;
    }
    return backend;
}

}  // namespace cr

// Called by the script node between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void crWebAudioFill(void* backend, float* out, int frames) {
    // The pointer began as the `this` of a WebAudioBackend, so the cast from void* must name that
    // type, not its base.
    static_cast<cr::WebAudioBackend*>(backend)->fill(out, frames);
}
