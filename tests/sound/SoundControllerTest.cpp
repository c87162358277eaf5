/*
 * Drives SoundController inside a small headless game and reads the outcome back from the audio
 * and the log: which clips a source has voices for, whether the loops run, and what was reported.
 * Effects go to one of two channels, while the engine and nitro loops are switched by enabling and
 * disabling their sources. Game time moves on only in frame() and frames(), so calls made between
 * them fall at the same moment. The mute tests at the end go through the stored setting instead of
 * the controller's own calls.
 */
#include "state/SoundController.h"

#include <gtest/gtest.h>

#include "sound/SoundTestKit.h"
#include "state/Settings.h"

namespace cr {
namespace {

using test::SoundGame;

// Each test gets its own game with the kit's sound scene already live. The game names its folder
// after the running test, so it has to be built while a test is running, as a fixture member is.
class SoundControllerTest : public ::testing::Test {
protected:
    void SetUp() override { game.load(test::kSoundScene); }

    SoundController& controller() { return *game.object("Sound").getComponent<SoundController>(); }
    AudioSource& channel(int i) { return game.source("Sound/Channel" + std::to_string(i)); }
    AudioSource& engineLoop() { return game.source("Sound/Engine"); }
    AudioSource& nitroLoop() { return *game.object("Sound/Nitro").getComponent<AudioSource>(); }
    // One name per voice, repeats included, and an empty list when the source is silent, so
    // comparing the list checks how many voices there are as well as what they play.
    std::vector<std::string> clipsOn(const AudioSource& s) {
        std::vector<std::string> names;
        for (const Audio::VoiceInfo& v : game.audio().voicesOf(s)) {
            names.push_back(v.clip.name());
        }
        return names;
    }

    SoundGame game;
};

TEST_F(SoundControllerTest, ThreeQuickClicksTakeChannelZeroThenLayerOnChannelOne) {
    SoundController::Static->PlayClickSound();
    game.frame();
    // One frame is too short for the first click to end, so channel 0 is still busy and both of
    // these go to channel 1, where they sound together.
    SoundController::Static->PlayClickSound();
    SoundController::Static->PlayClickSound();

    EXPECT_EQ(clipsOn(channel(0)), (std::vector<std::string>{"click"}));
    EXPECT_EQ(clipsOn(channel(1)), (std::vector<std::string>{"click", "click"}));
    for (const Audio::VoiceInfo& v : game.audio().voicesOf(channel(1))) {
        EXPECT_FALSE(v.main);  // one-shots at full scale, nothing replaced
        EXPECT_FLOAT_EQ(v.params.gain, 1.0f);
    }
}

TEST_F(SoundControllerTest, OnceChannelZeroFallsSilentItTakesTheNextEffectAgain) {
    SoundController::Static->PlayClickSound();
    // The click does not loop, so this ends once the clip has run out.
    while (channel(0).isPlaying()) {
        game.frame();
    }
    SoundController::Static->playSoundFromName("CheckPoint");
    EXPECT_EQ(clipsOn(channel(0)), (std::vector<std::string>{"CheckPoint"}));
    EXPECT_FALSE(channel(1).isPlaying());
}

TEST_F(SoundControllerTest, NamedEffectsPlayTheClipOfTheFirstMatchingName) {
    for (const char* name : {"start", "carHit", "CheckPoint", "claps"}) {
        SCOPED_TRACE(name);
        SoundController::Static->playSoundFromName(name);
        EXPECT_EQ(clipsOn(channel(0)), (std::vector<std::string>{name}));
        // Without the stops the next name would find channel 0 busy and land on channel 1.
        channel(0).Stop();
        channel(1).Stop();
    }
    // Names and clips pair up by index. Here "claps" stands at 0 and 1 and the first match wins,
    // so the clip at index 0 is heard, whatever its own name is.
    controller().ClipsName = {"claps", "claps", "start"};
    SoundController::Static->playSoundFromName("claps");
    EXPECT_EQ(clipsOn(channel(0)), (std::vector<std::string>{"start"}));  // Clips[0]
}

TEST_F(SoundControllerTest, AnUnknownOrMiscasedNamePlaysNothing) {
    // Names must match in case: the scene has "claps" and "CheckPoint", which these spellings do
    // not reach.
    for (const char* name : {"Claps", "", "checkpoint"}) {
        SoundController::Static->playSoundFromName(name);
    }
    EXPECT_FALSE(channel(0).isPlaying());
    EXPECT_FALSE(channel(1).isPlaying());
    EXPECT_TRUE(game.log().contains("no sound named \"Claps\""));
}

TEST_F(SoundControllerTest, ANameWithoutAClipPlaysNothingInsteadOfFailing) {
    controller().ClipsName.push_back("extra");  // one name more than clips
    // The name is found at index 4, but the scene's clips end at index 3.
    SoundController::Static->playSoundFromName("extra");
    EXPECT_FALSE(channel(0).isPlaying());
}

TEST_F(SoundControllerTest, MissingChannelsAreAScenePlayingNothing) {
    controller().audioSources.clear();
    SoundController::Static->PlayClickSound();
    EXPECT_TRUE(game.log().contains("needs two one-shot channels"));
}

TEST_F(SoundControllerTest, TheLoopsStartAsTheSceneSetsThem) {
    EXPECT_TRUE(engineLoop().enabled());
    EXPECT_TRUE(engineLoop().isPlaying());
    // The nitro source has playOnAwake set just like the engine's, but it starts disabled, and
    // that keeps it silent.
    EXPECT_FALSE(nitroLoop().enabled());
    EXPECT_FALSE(nitroLoop().isPlaying());
}

TEST_F(SoundControllerTest, MuteSoundsThenResetListnerBringsTheEngineLoopBack) {
    game.frames(10);
    // Muting disables the engine's source and ends its playback, so resetListner has to start the
    // loop anew.
    SoundController::Static->muteSounds();
    EXPECT_FALSE(engineLoop().enabled());
    EXPECT_FALSE(engineLoop().isPlaying());
    game.frames(10);
    SoundController::Static->resetListner();
    EXPECT_TRUE(engineLoop().enabled());
    EXPECT_TRUE(engineLoop().isPlaying());
    EXPECT_DOUBLE_EQ(engineLoop().playbackSeconds(), 0);  // the loop starts over
    game.frames(120);
    EXPECT_TRUE(engineLoop().isPlaying());
}

TEST_F(SoundControllerTest, ResetListnerWithoutMuteSoundsChangesNothing) {
    controller().pichvolume = 1;  // so the loop moves on and a restart would show
    game.frames(10);
    const double before = engineLoop().playbackSeconds();
    // At position zero a restart would look the same as no change, and the comparison below would
    // prove nothing.
    ASSERT_GT(before, 0);
    SoundController::Static->resetListner();
    EXPECT_EQ(engineLoop().voiceCount(), 1);
    EXPECT_DOUBLE_EQ(engineLoop().playbackSeconds(), before);
}

TEST_F(SoundControllerTest, TheNitroLoopSwitchesOnAndOff) {
    SoundController::Static->playNitrousSound();
    EXPECT_TRUE(nitroLoop().enabled());
    EXPECT_TRUE(nitroLoop().isPlaying());
    game.frames(60);
    EXPECT_TRUE(nitroLoop().isPlaying());  // a loop, longer than its clip
    SoundController::Static->stopNitrousSound();
    EXPECT_FALSE(nitroLoop().enabled());
    EXPECT_FALSE(nitroLoop().isPlaying());
}

TEST_F(SoundControllerTest, StopNitrousSoundWhenAlreadyOffChangesNothing) {
    SoundController::Static->stopNitrousSound();
    SoundController::Static->stopNitrousSound();
    game.frame();
    EXPECT_FALSE(nitroLoop().enabled());
    EXPECT_FALSE(nitroLoop().isPlaying());
    EXPECT_TRUE(engineLoop().isPlaying());
    EXPECT_TRUE(game.log().recent().empty());
}

TEST_F(SoundControllerTest, PlayNitrousSoundWhileOnKeepsTheLoopGoing) {
    SoundController::Static->playNitrousSound();
    game.frames(5);
    const double before = nitroLoop().playbackSeconds();
    // No frame runs between the two readings, so the position can differ only if this call itself
    // touches the loop.
    SoundController::Static->playNitrousSound();
    EXPECT_DOUBLE_EQ(nitroLoop().playbackSeconds(), before);
}

TEST_F(SoundControllerTest, TheEnginePitchFollowsPichvolumeEveryFrameNegativeIncluded) {
    EXPECT_FLOAT_EQ(controller().pichvolume, 0);
    // One frame must carry the value from the controller to the source's pitch and on to the
    // playing voice. Negative values arrive unclamped, and at zero the loop must still hold a
    // voice for the last check to read.
    for (float value : {-1.0f, -0.25f, 0.0f, 0.6f, 1.0f}) {
        SCOPED_TRACE(value);
        controller().pichvolume = value;
        game.frame();
        EXPECT_FLOAT_EQ(engineLoop().pitch, value);
        EXPECT_FLOAT_EQ(game.audio().voicesOf(engineLoop())[0].params.pitch, value);
    }
}

TEST_F(SoundControllerTest, OperationsCanBeCalledByName) {
    EXPECT_TRUE(controller().callOperation("playNitrousSound"));
    EXPECT_TRUE(nitroLoop().isPlaying());
    EXPECT_TRUE(controller().callOperation("playSoundFromName", std::string("claps")));
    EXPECT_EQ(clipsOn(channel(0)), (std::vector<std::string>{"claps"}));
    // "claps" still sounds on channel 0, so the click moves on to channel 1, just as with a direct
    // call.
    EXPECT_TRUE(controller().callOperation("PlayClickSound"));
    EXPECT_EQ(clipsOn(channel(1)), (std::vector<std::string>{"click"}));
}

TEST(SoundControllerStatic, EachEnabledInstanceTakesOverAndTheLastStaysUntilItsSceneEnds) {
    SoundGame game;
    game.load(test::kSoundScene);
    SoundController* first = game.object("Sound").getComponent<SoundController>();
    EXPECT_EQ(SoundController::Static.get(), first);

    // Adding the component is enough to enable it, and so to take Static over from the first.
    SoundController& second =
        game.engine().scene().createObject("Sound2").addComponent<SoundController>();
    EXPECT_EQ(SoundController::Static.get(), &second);
    second.setEnabled(false);
    EXPECT_EQ(SoundController::Static.get(), &second);  // disabling does not clear it
    // The first was never disabled, so it has to go off before it can be enabled again and take
    // Static back.
    first->setEnabled(false);
    first->setEnabled(true);
    EXPECT_EQ(SoundController::Static.get(), first);

    // The new scene replaces the one that owns both controllers, so first and second must not be
    // used from here on.
    game.load(R"({"objects": []})");
    EXPECT_FALSE(SoundController::Static);  // its scene is gone
    game.load(test::kSoundScene);
    EXPECT_EQ(SoundController::Static.get(), game.object("Sound").getComponent<SoundController>());
}

}  // namespace
}  // namespace cr

namespace cr {
namespace {

// A stored text and whether it mutes the game. Of the texts tried only the exact "true" leaves the
// sound on; "True" mutes, while having nothing stored does not.
struct MuteCase {
    const char* stored;  // null: nothing stored
    bool muted;
};

TEST(SoundControllerMute, TheStoredSoundSettingSilencesEverythingWhateverTheVolume) {
    const MuteCase cases[] = {{nullptr, false}, {"true", false}, {"false", true}, {"True", true}};
    for (const MuteCase& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(nothing stored)");
        // The cases share one folder name, since it comes from the process and the test. Each game
        // must therefore end, and remove its folder, before the next begins, or a stored setting
        // could carry over.
        test::SoundGame game;
        if (c.stored != nullptr) {
            writeSetting(game.store(), keys::Sound, std::string(c.stored));
        }
        game.load(test::kSoundScene);
        game.frame();
        // Muting is kept apart from the volume, so raising the volume must not undo it.
        game.audio().setVolume(1);  // as the menu does when it starts
        game.frame();
        EXPECT_EQ(game.audio().muted(), c.muted);
        EXPECT_FLOAT_EQ(game.audio().volume(), 1.0f) << "the volume is kept for when it is on";
        // Muted or not, the loops still run: switching the setting back is heard at once.
        EXPECT_TRUE(game.source("Sound/Engine").isPlaying());
    }
}

TEST(SoundControllerMute, AChangedSettingIsHeardOnTheNextFrame) {
    test::SoundGame game;
    game.load(test::kSoundScene);
    game.frame();
    EXPECT_FALSE(game.audio().muted());
    // The setting is written straight to the store with no call to the controller or the audio, so
    // the next frame has to pick it up by itself.
    writeSetting(game.store(), keys::Sound, std::string("false"));
    game.frame();
    EXPECT_TRUE(game.audio().muted());
    writeSetting(game.store(), keys::Sound, std::string("true"));
    game.frame();
    EXPECT_FALSE(game.audio().muted());
}

}  // namespace
}  // namespace cr
