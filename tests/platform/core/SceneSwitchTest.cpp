// A scene switch asked for during a frame happens at the end of that frame.
#include <memory>
#include <string>
#include <vector>

#include "CoreTestKit.h"

namespace cr::test {
namespace {

using Lines = std::vector<std::string>;

class CoreSceneSwitchTest : public CoreTest {
protected:
    // A builder for a scene named `name` with one object carrying probe `label`.
    SceneBuilder sceneWith(std::string name, std::string label) {
        // Name and label are captured by copy because the builder runs at the end of a frame,
        // after sceneWith has returned and its parameters are gone. The captured fixture outlives
        // every frame the test runs.
        return [this, name, label](Engine& e) {
            journal.note("build " + name);
            auto next = std::make_unique<Scene>(e, name);
            probe(next->createObject("Root"), label);
            return next;
        };
    }
};

TEST_F(CoreSceneSwitchTest, OldSceneFinishesItsFrameAndTheNewOneGoesLiveAfter) {
    Probe& a = probe(scene().createObject("Menu"), "A");
    probe(scene().createObject("Other"), "X");
    bool requested = false;
    // The request comes from the first update of the frame, so X.update and both late calls still
    // have to run on the old scene.
    a.then["update"] = [&](Probe& self) {
        if (!requested) {
            requested = true;
            self.engine().requestScene(sceneWith("Level", "B"));
        }
    };
    a.then["late"] = [](Probe& self) {
        EXPECT_EQ(self.engine().scene().name(), "Empty") << "still the old scene in this frame";
    };
    journal.take();
    run(1);
    // The new scene is built while the old one is still whole. Then the old objects go one by one,
    // each disabled before destroyed, and only after that is B created and enabled, though its
    // probe was attached during the build. B.start has to wait for the next frame.
    EXPECT_EQ(journal.take({"update", "late", "gui", "build", "disabled", "destroyed", "created",
                            "enabled"}),
              (Lines{"A.update", "X.update", "A.late", "X.late", "A.gui", "X.gui", "build Level",
                     "A.disabled", "A.destroyed", "X.disabled", "X.destroyed", "B.created",
                     "B.enabled"}));
    EXPECT_EQ(scene().name(), "Level");
    EXPECT_FALSE(engine.sceneRequested());

    run(1);
    EXPECT_EQ(journal.take(), (Lines{"B.start", "B.step", "B.update", "B.late", "B.gui"}));
}

TEST_F(CoreSceneSwitchTest, RequestIsPendingUntilTheEndOfTheFrame) {
    probe(scene().createObject("Menu"), "A");
    engine.requestScene(sceneWith("Level", "B"));
    EXPECT_TRUE(engine.sceneRequested());
    EXPECT_EQ(scene().name(), "Empty");
    EXPECT_EQ(journal.take({"build"}), Lines{});
    run(1);
    EXPECT_EQ(scene().name(), "Level");
}

TEST_F(CoreSceneSwitchTest, BuilderReturningNullKeepsTheOldScene) {
    GameObject& menu = scene().createObject("Menu");
    Probe& a = probe(menu, "A");
    Handle<Probe> kept(&a);
    // One frame first, so that A's start is behind it and the later frames note only step, update,
    // late and gui.
    run(1);
    journal.take();

    engine.requestScene([this](Engine&) -> std::unique_ptr<Scene> {
        journal.note("build failed");
        return nullptr;
    });
    // A null result uses the request up as well: the frame after this one shows no second "build
    // failed".
    run(1);
    EXPECT_EQ(journal.take(), (Lines{"A.step", "A.update", "A.late", "A.gui", "build failed"}));
    EXPECT_EQ(scene().name(), "Empty");
    EXPECT_FALSE(engine.sceneRequested());
    EXPECT_TRUE(kept);
    run(1);
    EXPECT_EQ(journal.take(), (Lines{"A.step", "A.update", "A.late", "A.gui"}));
}

TEST_F(CoreSceneSwitchTest, LevelTimeRestartsWithTheNewSceneWhileGameTimeRunsOn) {
    constexpr float kFrame = 0.25f;
    // Three frames of 0.25 give 0.75. The fourth brings game time to 1.0 and switches at its end,
    // which sets level time to 0; the fifth then gives 0.25 and 1.25.
    run(3, kFrame);
    EXPECT_DOUBLE_EQ(engine.time().levelTime(), 0.75);
    engine.requestScene(sceneWith("Level", "B"));
    run(1, kFrame);
    EXPECT_DOUBLE_EQ(engine.time().levelTime(), 0.0);
    EXPECT_DOUBLE_EQ(engine.time().gameTime(), 1.0);

    // Stays at -1 if the update hook is not reached, so a missed update cannot pass for a level
    // time.
    double levelTimeInUpdate = -1;
    scene().findObjectOfType<Probe>()->then["update"] = [&](Probe& self) {
        levelTimeInUpdate = self.time().levelTime();
    };
    run(1, kFrame);
    EXPECT_DOUBLE_EQ(levelTimeInUpdate, 0.25);
    EXPECT_DOUBLE_EQ(engine.time().gameTime(), 1.25);
    EXPECT_EQ(engine.time().frameCount(), 5);
}

TEST_F(CoreSceneSwitchTest, LastRequestOfAFrameWins) {
    engine.requestScene(sceneWith("Garage", "G"));
    engine.requestScene(sceneWith("Level", "B"));
    run(1);
    // The Garage builder must not even be called; a replaced request leaves no trace.
    EXPECT_EQ(journal.take({"build"}), (Lines{"build Level"}));
    EXPECT_EQ(scene().name(), "Level");
}

TEST_F(CoreSceneSwitchTest, RequestMadeWhileTheNewSceneGoesLiveWaitsForTheNextFrame) {
    engine.requestScene([this](Engine& e) {
        journal.note("build Level");
        auto next = std::make_unique<Scene>(e, "Level");
        Probe& b = probe(next->createObject("Root"), "B");
        // Fires while the switch is still going on. The request it makes must survive the clearing
        // of the one being served, or Finish would be lost.
        b.then["enabled"] = [this](Probe& self) {
            self.engine().requestScene(sceneWith("Finish", "F"));
        };
        return next;
    });
    run(1);
    EXPECT_EQ(scene().name(), "Level");
    EXPECT_TRUE(engine.sceneRequested());
    run(1);
    EXPECT_EQ(scene().name(), "Finish");
}

}  // namespace
}  // namespace cr::test
