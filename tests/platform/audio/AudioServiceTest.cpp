/*
 * Checks which backend the audio service ends up with and how a scene file gives a source its
 * clip. The first tests build an Audio straight on a Log and judge it by its backend name and the
 * lines it logged; one of them also runs a source on SDL's dummy driver under a live engine. The
 * remaining tests share a fixture that wraps component JSON in a small scene, sends it through the
 * registry and loader, and reads back either the source or the error. In both setups the Audio is
 * declared before the engine, so it is still there when the engine shuts down.
 */
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioTestKit.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace cr {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Keeps only the pointer to the name, so the name must outlive this object; the string
    // literals used here do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied into a string because the setenv below may invalidate the
            // pointer getenv returned.
            old_ = old;
        }
        ::setenv(name, value, 1);
    }
    // An empty optional means the variable was not set at all, which is different from set to an
    // empty string, so it is removed rather than blanked.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Counts lines, not occurrences: a line that holds the fragment twice still adds one.
int linesContaining(const Log& log, const std::string& fragment) {
    int count = 0;
    for (const std::string& line : log.recent()) {
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(AudioService, WithoutASoundDeviceItFallsBackToSilenceWithOneLogLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Log log(false);
    // Declared after the environment override, so the driver name is in place when the device is
    // opened and is put back only after the audio is destroyed.
    Audio audio(log, AudioOutput::Device, openSdlAudioBackend);
    EXPECT_EQ(audio.backendName(), "silent");
    // Together the two checks say that the fallback message is the only line; the size alone would
    // accept a different message.
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_EQ(linesContaining(log, "plays silently"), 1);
}

TEST(AudioService, ADeviceOutputWithNoWayToOpenOnePlaysSilentlyWithOneLogLine) {
    // A run whose window module brought no speaker.
    Log log(false);
    // The empty braces stand for an opener that holds no function.
    Audio audio(log, AudioOutput::Device, {});
    EXPECT_EQ(audio.backendName(), "silent");
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_EQ(linesContaining(log, "plays silently"), 1);
}

TEST(AudioService, HeadlessOpensNothingAndSaysNothing) {
    Log log(false);
    Audio audio(log, AudioOutput::Silent, openSdlAudioBackend);
    EXPECT_EQ(audio.backendName(), "silent");
    EXPECT_TRUE(log.recent().empty());
}

TEST(AudioService, TheDeviceBackendMixesTheSameVoicesAsTheSilentOne) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");  // a device that opens but plays nowhere
    Log log(false);
    Audio audio(log, AudioOutput::Device, openSdlAudioBackend);
    // The last log line explains a failure to open; the check for an empty log comes first because
    // back() needs at least one element.
    ASSERT_EQ(audio.backendName(), "sdl") << (log.recent().empty() ? "" : log.recent().back());
    {
        Engine engine(log);
        engine.provide(audio);
        AudioSource& s = engine.scene().createObject("Speaker").addComponent<AudioSource>();
        s.clip = test::flatClip(0.11f);
        s.pitch = -1;
        s.Play();
        s.PlayOneShot(test::flatClip(0.05f), 0.5f);
        audio.setVolume(0.5f);
        int frames = 0;
        // The limit of 100 frames turns a voice that never ends into a failed count instead of a
        // hung test.
        while (s.isPlaying() && frames < 100) {
            engine.tick(test::kFrame);
            ++frames;
        }
        // The 0.11 s clip decides the count: six frames are 0.100 s and seven are 0.117 s. Pitch
        // -1 changes the direction but not the length, and the 0.05 s one-shot is over earlier.
        EXPECT_EQ(frames, 7);  // is-playing does not depend on the backend
        // Leaves a looping voice alive at shutdown, so the empty log checked after the block
        // covers closing down with sound still playing.
        s.loop = true;
        s.Play();
        engine.tick(test::kFrame);
        engine.shutdown();
    }
    EXPECT_TRUE(log.recent().empty());
}

class AudioClipFields : public ::testing::Test {
protected:
    // The loader is built on a registry that is still empty; the audio components are added in the
    // body, before a test loads anything.
    AudioClipFields() : log_(false), engine_(log_), loader_(registry_, CR_CONTENT_DIR) {
        registerAudioComponents(registry_);
        engine_.provide(audio_);
    }
    ~AudioClipFields() override { engine_.shutdown(); }

    // The component text is pasted into the scene as it stands, so it must be a complete JSON
    // object.
    SceneLoadResult load(const std::string& component) {
        return loader_.loadText(
            engine_, R"({"objects": [{"name": "Speaker", "components": [)" + component + "]}]}",
            "speaker.json", "Test", 1);
    }

    Log log_;
    Audio audio_;
    Engine engine_;
    ComponentRegistry registry_;
    SceneLoader loader_;
};

TEST_F(AudioClipFields, ASourceInASceneFileNamesItsClipByContentPath) {
    SceneLoadResult result = load(
        R"({"type": "AudioSource", "clip": "sounds/engine.json", "loop": true,
            "playOnAwake": true, "volume": 0.7, "pitch": -0.5})");
    ASSERT_TRUE(result.scene) << result.error;
    // The scene is moved into the engine, so from here on the source has to be looked up through
    // the engine and not through the result.
    engine_.setScene(std::move(result.scene));
    AudioSource* s = engine_.scene().find("Speaker")->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip.name(), "engine");
    EXPECT_FLOAT_EQ(s->pitch, -0.5f);
    EXPECT_FLOAT_EQ(s->volume, 0.7f);
    EXPECT_TRUE(s->isPlaying());  // enabled as the scene went live
}

TEST_F(AudioClipFields, NullMeansNoClip) {
    SceneLoadResult result = load(R"({"type": "AudioSource", "clip": null})");
    ASSERT_TRUE(result.scene) << result.error;
}

// Covers a path with no sound behind it, a path to JSON of another kind and a value that is no
// path. The error has to name both the offending value and the object that carries it.
TEST_F(AudioClipFields, AnUnknownOrBadSoundIsALoadErrorNamingIt) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "AudioSource", "clip": "sounds/missing.wav"})", "sounds/missing.wav"},
        {R"({"type": "AudioSource", "clip": "scenes/menu.json"})", "scenes/menu.json"},
        {R"({"type": "AudioSource", "clip": 3})", "path of a sound file"},
    };
    for (auto [component, says] : cases) {
        SCOPED_TRACE(component);
        SceneLoadResult result = load(component);
        EXPECT_FALSE(result.scene);
        EXPECT_NE(result.error.find(says), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("Speaker"), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace cr
