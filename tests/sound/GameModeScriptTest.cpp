/*
 * Runs a scene holding one GameModeScript and checks its two effects: it turns the stored sound
 * setting into the global volume on the first frame, and it leaves for build index 2 when Escape
 * goes down. Settings must be written before that first frame to count.
 */
#include "state/GameModeScript.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/input/KeyCode.h"
#include "sound/SoundTestKit.h"
#include "state/Settings.h"

namespace cr {
namespace {

using test::SoundGame;

constexpr const char* kScene = R"({"objects": [
  {"name": "GameMode", "components": [{"type": "GameModeScript"}]}]})";

struct SettingCase {
    // Empty means that nothing is written to the store, which differs from storing an empty
    // string: the first gives volume 1, the second 0.
    std::optional<std::string> stored;
    float volume;
};

// Only a missing setting or the exact text "true" gives full volume; another case or a trailing
// space counts as off.
TEST(SoundGameModeScript, TheStoredSoundSettingSetsTheGlobalVolumeWhenTheSceneStarts) {
    const SettingCase cases[] = {
        {std::nullopt, 1.0f}, {"true", 1.0f}, {"false", 0.0f}, {"True", 0.0f},
        {"", 0.0f},           {"TRUE", 0.0f}, {"true ", 0.0f}, {"1", 0.0f},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(nothing stored)"));
        // A new game for each case starts with a fresh store, so no setting carries over.
        SoundGame game;
        if (c.stored) {
            writeSetting(game.store(), keys::Sound, *c.stored);
        }
        game.audio().setVolume(0.5f);  // neither answer, so the change shows
        game.load(kScene);
        EXPECT_FLOAT_EQ(game.audio().volume(), 0.5f);  // not before the scene's first frame
        game.frame();
        EXPECT_FLOAT_EQ(game.audio().volume(), c.volume);
    }
}

TEST(SoundGameModeScript, TheSettingIsReadOnlyWhenTheSceneStarts) {
    SoundGame game;
    game.load(kScene);
    game.frame();
    writeSetting(game.store(), keys::Sound, std::string("false"));
    game.frames(3);
    EXPECT_FLOAT_EQ(game.audio().volume(), 1.0f);
}

TEST(SoundGameModeScript, TheBackKeyLoadsBuildIndexTwo) {
    SoundGame game;
    game.load(kScene);
    game.frame({KeyEvent{Key::Escape, true}});
    EXPECT_EQ(game.engine().scene().buildIndex(), 2);
    // The index alone could change without the scene's content, so an object from that scene's
    // file is looked up too.
    EXPECT_NE(game.engine().scene().find("InScene2"), nullptr);
}

TEST(SoundGameModeScript, OtherKeysAndAHeldBackKeyStayInTheScene) {
    SoundGame game;
    game.load(kScene);
    game.frame({KeyEvent{Key::Return, true}, KeyEvent{Key::Backspace, true}});
    EXPECT_EQ(game.engine().scene().buildIndex(), 3);

    GameModeScript* script = game.object("GameMode").getComponent<GameModeScript>();
    script->setEnabled(false);
    // The press is an edge that lasts one frame. Once it has passed, enabling the script again
    // finds the key merely held, which must not count as a press.
    game.frame({KeyEvent{Key::Escape, true}});  // went down while nobody listened
    script->setEnabled(true);
    game.frames(3);  // still held: no new edge
    EXPECT_EQ(game.engine().scene().buildIndex(), 3);
}

}  // namespace
}  // namespace cr
