/*
 * Drives audio sources frame by frame in an engine with a silent audio service and checks what
 * sounds, for how long and with which gain and pitch. A test takes a source from AudioGame, calls
 * it as game code would, runs frames of 1/60 s and then looks at the source itself or at its
 * voices in the service. Play, Stop and the enabled state show in isPlaying at once, while changed
 * volume, pitch and loop fields are read after a frame has carried them to the voices. Lengths are
 * counted in whole frames, so clip lengths are mostly chosen to fall between two frame ends.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioTestKit.h"

namespace cr {
namespace {

using test::AudioGame;
using test::flatClip;

TEST(AudioSource, AOneShotLayersOverTheClipAndOverEarlierOneShots) {
    AudioGame game;
    AudioSource& s = game.source("Speaker", flatClip(1.0f));
    s.Play();
    game.frame(3);
    // Three frames put the clip at about 0.05 s. Had a one-shot restarted it, one more frame would
    // leave it near 0.017 s, below this mark.
    const double into = s.playbackSeconds();
    s.PlayOneShot(flatClip(0.5f), 0.5f);
    s.PlayOneShot(flatClip(0.5f), 2.0f);
    game.frame();

    EXPECT_EQ(s.voiceCount(), 3);
    EXPECT_GT(s.playbackSeconds(), into);  // the clip went on, it did not restart
    std::vector<float> gains;
    for (const Audio::VoiceInfo& v : game.audio().voicesOf(s)) {
        gains.push_back(v.params.gain);
    }
    // The clip's voice comes first and the one-shots follow in the order they were started. A
    // one-shot scale of 2 arrives unchanged; it is not held to one.
    EXPECT_EQ(gains, (std::vector<float>{1.0f, 0.5f, 2.0f}));
}

TEST(AudioSource, PlayRestartsOnlyTheClipAndStopSilencesEverything) {
    AudioGame game;
    AudioSource& s = game.source("Speaker", flatClip(1.0f));
    s.Play();
    s.PlayOneShot(flatClip(1.0f), 1);
    game.frame(10);
    s.Play();
    // Two voices and not three: the second Play replaces the clip's own voice, and the one-shot
    // goes on beside it.
    EXPECT_EQ(s.voiceCount(), 2);
    EXPECT_DOUBLE_EQ(s.playbackSeconds(), 0);

    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(game.audio().voiceCount(), 0u);
}

struct LengthCase {
    const char* what;
    float pitch;
    float timeScale;
    int frames;  // 1/60 s frames until a 0.11 s clip falls silent
};

// The expected count is 0.11 s divided by the size of the pitch, in sixtieths of a second, rounded
// up. At pitch 2 that is 0.055 s or 3.3 frames, so 4; at pitch 0.5 it is 0.22 s or 13.2 frames, so
// 14. The time scale does not enter into it.
TEST(AudioSource, IsPlayingFollowsTheClipLengthInFrameTime) {
    const LengthCase cases[] = {
        {"as recorded", 1.0f, 1.0f, 7},    // 6 frames = 0.100 s < 0.11 s < 7 frames
        {"twice as fast", 2.0f, 1.0f, 4},  // 0.055 s
        {"half as fast", 0.5f, 1.0f, 14},  // 0.22 s
        {"backwards", -1.0f, 1.0f, 7},     // the same frames, last one first
        {"game paused", 1.0f, 0.0f, 7},    // the speaker does not pause with the game
        {"slow motion", 1.0f, 0.25f, 7},   //
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each case keeps the time scale and voices of one from reaching the
        // next.
        AudioGame game;
        game.engine().time().setTimeScale(c.timeScale);
        AudioSource& s = game.source("Speaker", flatClip(0.11f));
        s.pitch = c.pitch;
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(game.framesUntilSilent(s), c.frames);
    }
}

TEST(AudioSource, ALoopPlaysOnPastItsLengthUntilStopped) {
    AudioGame game;
    AudioSource& s = game.source("Engine", flatClip(0.1f));
    s.loop = true;
    s.Play();
    game.frame(60);
    EXPECT_TRUE(s.isPlaying());
    // Sixty frames are one second, about ten times through the clip. The position wraps with the
    // loop, so it stays below the clip length instead of adding up.
    EXPECT_LT(s.playbackSeconds(), 0.1);

    s.loop = false;  // the change reaches the voice at the end of the frame: it plays out
    // A whole pass of 0.1 s takes six frames; the bound leaves one more for the frame that brings
    // the change to the voice.
    EXPECT_LE(game.framesUntilSilent(s), 7);
}

TEST(AudioSource, OneShotsNeverLoop) {
    AudioGame game;
    AudioSource& s = game.source("Speaker");
    // The loop flag belongs to the source's clip. If a one-shot took it over, the count below
    // would run to its limit instead of 7.
    s.loop = true;
    s.PlayOneShot(flatClip(0.11f), 1);
    EXPECT_EQ(game.framesUntilSilent(s), 7);
}

TEST(AudioSource, PlayOnAwakeFollowsTheEnabledState) {
    AudioGame game;
    AudioSource& s = game.source("Nitro", flatClip(0.5f));
    s.loop = true;
    s.playOnAwake = true;
    // The source was enabled when it was added, before playOnAwake was set, so it has to go off
    // and on again for the flag to take effect.
    s.setEnabled(false);
    game.frame();
    EXPECT_FALSE(s.isPlaying());

    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    game.frame(5);
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.setEnabled(true);
    EXPECT_DOUBLE_EQ(s.playbackSeconds(), 0);  // from the start again

    // Switching the whole object off and on has the same effect on the source as switching the
    // component itself.
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.gameObject().setActive(true);
    EXPECT_TRUE(s.isPlaying());
}

TEST(AudioSource, WithoutPlayOnAwakeEnablingStaysQuiet) {
    AudioGame game;
    AudioSource& s = game.source("Coin", flatClip(0.5f));
    s.setEnabled(false);
    s.setEnabled(true);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, ASwitchedOffSourceCannotStartSounds) {
    AudioGame game;
    AudioSource& s = game.source("Speaker", flatClip(0.5f));
    // Calls made while disabled are dropped rather than kept for later.
    s.setEnabled(false);
    s.Play();
    s.PlayOneShot(flatClip(0.5f), 1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, NoClipPlaysNothing) {
    AudioGame game;
    AudioSource& s = game.source("Speaker");
    s.Play();
    // Covers both ways to have no clip: an unset clip field and an empty clip handed to a
    // one-shot.
    s.PlayOneShot(AudioClip(), 1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, DestroyingTheObjectStopsItsSounds) {
    AudioGame game;
    AudioSource& s = game.source("Speaker", flatClip(5.0f));
    s.Play();
    // The source goes away with its object, so from here on only the service is asked, never the
    // source.
    game.engine().scene().destroy(s.gameObject());
    game.frame();
    EXPECT_EQ(game.audio().voiceCount(), 0u);
}

TEST(AudioSource, ASceneSwitchStopsTheOldScenesSounds) {
    AudioGame game;
    AudioSource& s = game.source("Speaker", flatClip(5.0f));
    s.loop = true;
    s.Play();
    game.frame();
    // No frame runs between the switch and the check: the looping voice must be gone as soon as
    // setScene returns.
    game.engine().setScene(std::make_unique<Scene>(game.engine(), "Next", 1));
    EXPECT_EQ(game.audio().voiceCount(), 0u);
}

TEST(AudioSource, NegativePitchIsKeptAsWrittenAndReachesTheVoice) {
    AudioGame game;
    AudioSource& s = game.source("Engine", flatClip(1.0f));
    // Looping keeps the single voice alive whichever way the pitch walks it, so the voice count
    // below holds for all four values.
    s.loop = true;
    s.Play();
    for (float pitch : {-1.0f, -0.35f, 0.0f, 0.8f}) {
        s.pitch = pitch;
        game.frame();
        EXPECT_FLOAT_EQ(s.pitch, pitch);
        ASSERT_EQ(s.voiceCount(), 1);
        EXPECT_FLOAT_EQ(game.audio().voicesOf(s)[0].params.pitch, pitch);
    }
}

TEST(AudioSource, VolumeChangesReachPlayingVoicesHeldToZeroToOne) {
    AudioGame game;
    AudioSource& s = game.source("Speaker", flatClip(1.0f));
    s.Play();
    s.PlayOneShot(flatClip(1.0f), 0.5f);
    // The field keeps the 3, but the source volume is held to 1 before the one-shot's scale is
    // applied, giving 1 x 0.5 = 0.5. Holding the product instead would give 1.5 cut to 1. With 0.4
    // the same voice gets 0.4 x 0.5 = 0.2.
    s.volume = 3.0f;
    game.frame();
    EXPECT_FLOAT_EQ(s.volume, 3.0f);
    EXPECT_FLOAT_EQ(game.audio().voicesOf(s)[0].params.gain, 1.0f);
    EXPECT_FLOAT_EQ(game.audio().voicesOf(s)[1].params.gain, 0.5f);
    s.volume = 0.4f;
    game.frame();
    EXPECT_FLOAT_EQ(game.audio().voicesOf(s)[1].params.gain, 0.2f);
}

TEST(AudioSource, TheGlobalVolumeIsAListenerValueFromZeroToOne) {
    AudioGame game;
    EXPECT_FLOAT_EQ(game.audio().volume(), 1.0f);
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-1.0f, 0.0f}};
    for (auto [asked, kept] : cases) {
        game.audio().setVolume(asked);
        EXPECT_FLOAT_EQ(game.audio().volume(), kept) << asked;
    }
    // A muted listener still lets sounds run their course.
    game.audio().setVolume(0);
    AudioSource& s = game.source("Speaker", flatClip(0.11f));
    s.Play();
    EXPECT_EQ(game.framesUntilSilent(s), 7);
}

TEST(AudioSource, PlayAndStopCanBeCalledByName) {
    AudioGame game;
    AudioSource& s = game.source("Speaker", flatClip(1.0f));
    // The return value says whether the name was found; the check after it shows that the
    // operation really ran.
    EXPECT_TRUE(s.callOperation("Play"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.callOperation("Stop"));
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace cr
