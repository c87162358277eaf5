/*
 * Checks that SetSound stops the AudioSource it refers to at the moment it stops running, whatever
 * the cause, and otherwise leaves that source alone. The scene starts a looping horn by itself,
 * and the tests then switch off or destroy the holder.
 */
#include "state/SetSound.h"

#include <functional>

#include <gtest/gtest.h>

#include "sound/SoundTestKit.h"

namespace cr {
namespace {

using test::SoundGame;

// Horn and Holder are separate root objects, so switching Holder off cannot silence the horn
// through the hierarchy; only SetSound can.
constexpr const char* kScene = R"({"objects": [
  {"name": "Horn", "components": [{"type": "AudioSource", "clip": "sounds/engine.json",
                                    "loop": true, "playOnAwake": true}]},
  {"name": "Holder", "components": [{"type": "SetSound", "mAudio": "#Horn"}],
   "children": [{"name": "Inner"}]}
]})";

struct StopCase {
    const char* what;
    std::function<void(SoundGame&)> act;
};

TEST(SoundSetSound, StopsItsSourceWheneverItStopsRunning) {
    const StopCase cases[] = {
        {"component disabled",
         [](SoundGame& g) { g.object("Holder").getComponent<SetSound>()->setEnabled(false); }},
        {"object switched off", [](SoundGame& g) { g.object("Holder").setActive(false); }},
        {"object destroyed", [](SoundGame& g) { g.engine().scene().destroy(g.object("Holder")); }},
        {"component destroyed",
         [](SoundGame& g) {
             g.engine().scene().destroy(*g.object("Holder").getComponent<SetSound>());
         }},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        SoundGame game;
        game.load(kScene);
        game.frame();
        AudioSource& horn = game.source("Horn");
        // Without this the later check for silence would also pass for a horn that never started.
        ASSERT_TRUE(horn.isPlaying());
        c.act(game);
        game.frame();
        EXPECT_FALSE(horn.isPlaying());
        EXPECT_TRUE(horn.isActiveAndEnabled());  // stopped, not switched off
    }
}

// The stop belongs to the switch-off, not to the time spent off: a Play() that comes later
// survives the next frame.
TEST(SoundSetSound, AStoppedSourceCanPlayAgainWhileSetSoundStaysOff) {
    SoundGame game;
    game.load(kScene);
    game.object("Holder").setActive(false);
    AudioSource& horn = game.source("Horn");
    horn.Play();
    game.frame();
    EXPECT_TRUE(horn.isPlaying());
}

TEST(SoundSetSound, ASceneUnloadWithTheSourceAlreadyGoneIsFine) {
    SoundGame game;
    game.load(kScene);
    game.engine().scene().destroy(game.object("Horn"));
    game.frame();
    game.object("Holder").setActive(false);  // mAudio reads none now
    game.load(R"({"objects": []})");
    // Neither the switch-off with its source gone nor the unload may log anything.
    EXPECT_TRUE(game.log().recent().empty());
}

}  // namespace
}  // namespace cr
