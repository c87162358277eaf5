/*
 * Plays clips of known values through the mixer and compares the output, frame by frame, with sums
 * worked out by hand. Each voice is started under an id with a volume, a pitch and a loop flag;
 * every mix or advance then moves the voices on, so the calls within a test build on one another.
 * Later tests drive the mixer through queued commands and the offline backend, and finally check
 * that encoded WAV output decodes to the same samples.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include "platform/audio/OfflineAudioBackend.h"
#include "platform/audio/Tone.h"
#include "platform/audio/WavDecoder.h"
#include "platform/audio/WavEncoder.h"

#include <cmath>
#include <vector>

namespace cr {
namespace {

// A ramp 0, 0.1, 0.2, ... at 1000 Hz, so a sample's value says which frame it came from.
AudioClip ramp(int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(0.1f * static_cast<float>(i));
    }
    return AudioClip::fromSamples("ramp", 1000, 1, samples);
}

std::vector<float> mixMono(Mixer& mixer, int frames, int rate = 1000) {
    // Filled with a value no mix can produce, so a frame that the mixer skips, or adds to instead
    // of overwriting, shows up in the comparison.
    std::vector<float> out(static_cast<std::size_t>(frames), -9.0f);
    mixer.mix(out.data(), frames, 1, rate);
    return out;
}

struct RateCase {
    const char* what;
    float pitch;
    int outputRate;
    std::vector<float> expected;
};

TEST(AudioMixer, PitchAndOutputRateSetHowFastAVoiceWalksItsClip) {
    // A voice moves by pitch * clip rate / output rate clip frames per output frame. At 2000 Hz
    // that is 0.5, so the second output lies halfway between 0 and 0.1, at 0.05. At pitch 2 the
    // sixth output would need frame 10 of a clip that ends at 9, so it is silent. A negative pitch
    // starts at frame 9, or the voice would be over at once.
    const RateCase cases[] = {
        {"pitch 1 at the clip's rate", 1.0f, 1000, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},
        {"pitch 2 skips every other frame", 2.0f, 1000, {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0}},
        {"twice the output rate interpolates", 1.0f, 2000, {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f}},
        {"negative pitch plays backwards from the end",
         -1.0f,
         1000,
         {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f}},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer mixer;
        mixer.start(1, ramp(10), {1.0f, c.pitch, false});
        std::vector<float> out(c.expected.size());
        mixer.mix(out.data(), static_cast<int>(out.size()), 1, c.outputRate);
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 1e-5) << "frame " << i;
        }
    }
}

TEST(AudioMixer, VoicesAddUpUnderTheGlobalVolumeAndAreClipped) {
    // Long enough that no voice runs out during the single frames mixed below, so changes in the
    // output come from the volumes and the added voice alone.
    AudioClip flat = AudioClip::fromSamples("flat", 1000, 1, std::vector<float>(100, 0.5f));
    Mixer mixer;
    mixer.start(1, flat, {0.4f, 1, false});
    mixer.start(2, flat, {0.8f, 1, false});
    // 0.5 * 0.4 + 0.5 * 0.8 = 0.6, and half of that under the global volume of 0.5.
    EXPECT_NEAR(mixMono(mixer, 1)[0], 0.6f, 1e-6);

    mixer.setVolume(0.5f);
    EXPECT_NEAR(mixMono(mixer, 1)[0], 0.3f, 1e-6);

    mixer.setVolume(1);
    mixer.start(3, flat, {2.0f, 1, false});
    EXPECT_FLOAT_EQ(mixMono(mixer, 1)[0], 1.0f);  // 1.6 held at full scale

    mixer.setVolume(0);
    EXPECT_FLOAT_EQ(mixMono(mixer, 1)[0], 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 3u);  // muted, still playing
}

TEST(AudioMixer, GlobalVolumeIsHeldToZeroToOne) {
    Mixer mixer;
    mixer.setVolume(3);
    EXPECT_FLOAT_EQ(mixer.volume(), 1);
    mixer.setVolume(-2);
    EXPECT_FLOAT_EQ(mixer.volume(), 0);
}

TEST(AudioMixer, AOneShotEndsAtItsLastFrameWhileALoopWrapsAround) {
    Mixer mixer;
    mixer.start(1, ramp(4), {1, 1, false});
    mixer.start(2, ramp(4), {1, 1, true});
    // Both ramps add up over the first four frames, 0.1 + 0.1 = 0.2 at frame 1, and the loop goes
    // on alone with 0 and 0.1.
    std::vector<float> out = mixMono(mixer, 6);
    // Frames 0-3: both; then only the loop, from its start again.
    const float expected[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.0f, 0.1f};
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], expected[i], 1e-5) << "frame " << i;
    }
    EXPECT_FALSE(mixer.isPlaying(1));
    EXPECT_TRUE(mixer.isPlaying(2));
}

TEST(AudioMixer, MonoClipsFillBothSpeakersAndStereoClipsKeepTheirSides) {
    Mixer mixer;
    mixer.start(1, AudioClip::fromSamples("mono", 1000, 1, {0.25f, 0.25f}), {1, 1, false});
    mixer.start(2, AudioClip::fromSamples("stereo", 1000, 2, {0.5f, -0.5f, 0.5f, -0.5f}),
                {1, 1, false});
    float out[2] = {};
    mixer.mix(out, 1, 2, 1000);
    // The mono 0.25 goes to both sides: 0.25 + 0.5 on the left, 0.25 - 0.5 on the right.
    EXPECT_NEAR(out[0], 0.75f, 1e-6);
    EXPECT_NEAR(out[1], -0.25f, 1e-6);

    Mixer mono;
    // Stereo into one channel is averaged, (0.6 + 0.2) / 2 = 0.4; a plain sum would give 0.8.
    mono.start(1, AudioClip::fromSamples("stereo", 1000, 2, {0.6f, 0.2f}), {1, 1, false});
    EXPECT_NEAR(mixMono(mono, 1)[0], 0.4f, 1e-6);
}

TEST(AudioMixer, AdvancingWithoutSoundEndsVoicesAfterTheSamePlayingTime) {
    Mixer heard;
    Mixer silent;
    for (Mixer* m : {&heard, &silent}) {
        m->start(1, ramp(100), {1, 2.0f, false});  // 0.1 s at pitch 2: 0.05 s
    }
    // 100 clip frames at two per output frame last 50 frames. After 49 both voices stand at clip
    // frame 98 and still play; one more millisecond takes both to the end. Were the two ways of
    // moving on to differ, sounds would end at another time when nothing is heard.
    std::vector<float> out(49);
    heard.mix(out.data(), 49, 1, 1000);
    silent.advance(0.049);
    EXPECT_TRUE(heard.isPlaying(1));
    EXPECT_TRUE(silent.isPlaying(1));
    EXPECT_NEAR(silent.position(1), heard.position(1), 1e-9);
    heard.mix(out.data(), 1, 1, 1000);
    silent.advance(0.001);
    EXPECT_FALSE(heard.isPlaying(1));
    EXPECT_FALSE(silent.isPlaying(1));
}

TEST(AudioMixer, PitchZeroHoldsAVoiceThatStillCountsAsPlaying) {
    Mixer mixer;
    mixer.start(1, ramp(10), {1, 0, false});
    // A hundred seconds against a clip of ten milliseconds: a voice that does not move never
    // reaches its end, so it has to be stopped explicitly.
    mixer.advance(100);
    EXPECT_TRUE(mixer.isPlaying(1));
    EXPECT_DOUBLE_EQ(mixer.position(1), 0);
}

TEST(AudioMixer, CommandsFromTheGameThreadActOnTheVoices) {
    Mixer mixer;
    // The kind decides which fields count: a start needs id, clip and parameters, a change needs
    // id and parameters, a stop just the id, and the volume command names no voice.
    VoiceCommand start;
    start.kind = VoiceCommand::Kind::Start;
    start.id = 7;
    start.clip = ramp(10);
    start.params = {1, 1, true};
    mixer.apply(start);
    VoiceCommand set;
    set.kind = VoiceCommand::Kind::Set;
    set.id = 7;
    set.params = {0.5f, -1, true};
    mixer.apply(set);
    ASSERT_NE(mixer.params(7), nullptr);
    EXPECT_FLOAT_EQ(mixer.params(7)->pitch, -1);
    VoiceCommand volume;
    volume.kind = VoiceCommand::Kind::Volume;
    volume.volume = 0.25f;
    mixer.apply(volume);
    EXPECT_FLOAT_EQ(mixer.volume(), 0.25f);
    VoiceCommand stop;
    stop.kind = VoiceCommand::Kind::Stop;
    stop.id = 7;
    mixer.apply(stop);
    EXPECT_FALSE(mixer.isPlaying(7));
}

TEST(AudioMixer, AToneMadeOnlyWhenMixedSoundsItsSamples) {
    const ToneRecipe recipe = toneRecipeFromJson({{"tone", 440}, {"seconds", 0.01}});
    const std::vector<float> expected = toneSamples(recipe);
    Mixer mixer;
    mixer.start(1, makeTone("beep", recipe), {1, 1, false});
    // Mixed at the tone's own rate, so each output frame is exactly one sample with no
    // interpolation, and the length of the buffer uses up the clip.
    std::vector<float> out = mixMono(mixer, static_cast<int>(expected.size()), kToneSampleRate);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_FLOAT_EQ(out[i], expected[i]) << "frame " << i;
    }
    EXPECT_FALSE(mixer.isPlaying(1));
}

TEST(AudioMixer, TheLimiterTurnsALoudMixDownToFullScaleAndLetsItBackUp) {
    // A 100 Hz sine at 1.6 times full scale for a second, then a quiet one.
    std::vector<float> loud;
    // Ten samples per cycle fall 36 degrees apart and miss the crest; the highest is sin(72°) =
    // 0.951. At volume 1.6 that is 1.52, so the gain settles near 1 / 1.52 = 0.66, inside the 0.05
    // allowed around 0.625.
    for (int i = 0; i < 1000; ++i) {
        loud.push_back(std::sin(2 * 3.14159265f * 100 * static_cast<float>(i) / 1000));
    }
    Mixer mixer;
    mixer.start(1, AudioClip::fromSamples("loud", 1000, 1, loud), {1.6f, 1, false});
    // Uses up the whole loud clip, so the quiet one is heard alone afterwards.
    std::vector<float> out = mixMono(mixer, 1000);
    float peak = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        peak = std::max(peak, std::abs(out[i]));
        // Never squared off: each sample is the sine turned down, not held at the top.
        ASSERT_LE(std::abs(out[i]), 1.0f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(peak, 1.0f);
    // Held near 1 / 1.6, let up a little between the last peaks.
    EXPECT_NEAR(mixer.limiterGain(), 1 / 1.6f, 0.05f);
    // Quiet again, the gain comes back within a few seconds and the mix passes as it is.
    mixer.start(2, AudioClip::fromSamples("quiet", 1000, 1, std::vector<float>(3000, 0.5f)),
                {1, 1, false});
    // 2.5 of the clip's 3 seconds, leaving frames for the last check. At 0.5 the clip needs no
    // turning down, so the gain is free to climb all the way back to 1.
    mixMono(mixer, 2500);
    EXPECT_FLOAT_EQ(mixer.limiterGain(), 1.0f);
    EXPECT_FLOAT_EQ(mixMono(mixer, 1)[0], 0.5f);
}

TEST(AudioOffline, RendersEachFramesShareAndHearsOnlyTheClipsItIsAskedTo) {
    OfflineAudioBackend all(1000, 1);
    OfflineAudioBackend onlyRamps(1000, 1, [](const AudioClip& c) { return c.name() == "ramp"; });
    VoiceCommand ramped;
    ramped.kind = VoiceCommand::Kind::Start;
    ramped.id = 1;
    ramped.clip = ramp(10);
    // Copies the kind and the default parameters; only the id and the clip differ.
    VoiceCommand flat = ramped;
    flat.id = 2;
    flat.clip = AudioClip::fromSamples("flat", 1000, 1, std::vector<float>(10, 0.25f));
    for (OfflineAudioBackend* b : {&all, &onlyRamps}) {
        b->submit({ramped, flat});
        for (int i = 0; i < 3; ++i) {
            b->render(1.0 / 600);  // 1.667 frames each: 1, 2, 2 frames as the fractions add up
        }
    }
    // Mono, so samples equal frames: 3 * 1.667 = 5. Dropping the fraction in each call would give
    // 3.
    EXPECT_EQ(all.rendered().size(), 5u);
    const float heardAll[] = {0.25f, 0.35f, 0.45f, 0.55f, 0.65f};
    const float heardRamps[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(all.rendered()[i], heardAll[i], 1e-6) << "frame " << i;
        EXPECT_NEAR(onlyRamps.rendered()[i], heardRamps[i], 1e-6) << "frame " << i;
    }
    // The flat clip has 10 frames and only 5 were rendered, so it cannot have ended by itself: a
    // clip the filter turns down is not playing at all, rather than playing unheard.
    EXPECT_FALSE(onlyRamps.mixer().isPlaying(2));
}

TEST(AudioWavEncoder, SixteenBitImagesReadBackWithinOneStep) {
    // The last three are out of range or no number: they must be held at 1 and -1 and turned into
    // silence before conversion to integers, where they would not fit.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f, NAN};
    const DecodedWav back = decodeWav(encodeWav16(samples, 22050, 2));
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.channels, 2);
    const float expected[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f};
    ASSERT_EQ(back.samples.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // 16 bits cannot hold 1 exactly: the top value reads back as 32767 / 32768, which is
        // within the one step allowed.
        EXPECT_NEAR(back.samples[i], expected[i], 1.0 / 32767) << "sample " << i;
    }
}

}  // namespace
}  // namespace cr
