// Scene switching through the build list, on a running engine.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "SceneTestKit.h"
#include "platform/scene/SceneManager.h"

namespace cr::scenetest {
namespace {

// Asks for a scene in its frame update, and notes which scene its after-frame update ran in.
class Switcher : public Behaviour {
public:
    // Static, so a test can set it without a pointer to the component, which goes away with its
    // scene. It also outlives each test, which is why the fixture clears it.
    static inline std::string wanted;
    static inline std::string lateUpdateSaw;

    void update() override {
        // An empty name means no request. Otherwise the request repeats on every update for as
        // long as this component lives.
        if (!wanted.empty()) {
            engine().get<SceneManager>().loadScene(std::string_view(wanted));
        }
    }
    void lateUpdate() override { lateUpdateSaw = engine().get<SceneManager>().currentName(); }
};

class SceneManagerTest : public SceneFixture {
protected:
    // The base fixture has already built the engine, registry and loader by now. Switcher joins
    // the registry after the loader was given it, and the test that reads a "Switcher" from text
    // depends on the loader seeing that addition.
    SceneManagerTest() {
        Switcher::wanted.clear();
        Switcher::lateUpdateSaw.clear();
        registry_.add<Switcher>();
        std::string error;
        BuildList list = BuildList::load(contentDir() / "build.json", error);
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and gtest
        // does not allow that in a constructor.
        EXPECT_EQ(error, "");
        scenes_ = std::make_unique<SceneManager>(engine_, loader_, std::move(list));
        // Components reach the manager through engine().get<SceneManager>(), so it has to be
        // provided before a scene holding a Switcher runs a frame.
        engine_.provide(*scenes_);
        engine_.provide(loader_);
    }
    // Derived members are destroyed before the base destructor runs, so leaving shutdown to
    // SceneFixture would stop the engine after scenes_ was gone. The base still calls shutdown a
    // second time, so that call has to stay harmless.
    ~SceneManagerTest() override { engine_.shutdown(); }

    // Switches at once, with no frame needed. A failed ASSERT here leaves only this helper, and
    // the calling test carries on.
    void startIn(const std::string& scene) { ASSERT_EQ(scenes_->loadNow(scene), ""); }

    std::unique_ptr<SceneManager> scenes_;
};

TEST_F(SceneManagerTest, LoadsByIndexNameOrAliasAtTheEndOfTheFrame) {
    using Request = std::variant<int, std::string>;
    // All three mean the scene at index 1. The last differs from its name only in the case of one
    // letter and is the alias.
    const Request requests[] = {1, std::string("MainMenu"), std::string("Mainmenu")};
    for (const Request& request : requests) {
        startIn("Garage");
        ASSERT_EQ(scenes_->currentIndex(), 0);
        ASSERT_EQ(scenes_->currentName(), "Garage");
        bool accepted = std::holds_alternative<int>(request)
                            ? scenes_->loadScene(std::get<int>(request))
                            : scenes_->loadScene(std::string_view(std::get<std::string>(request)));
        EXPECT_TRUE(accepted);
        EXPECT_EQ(scenes_->currentName(), "Garage");  // not before the frame ends
        frame();
        EXPECT_EQ(scenes_->currentName(), "MainMenu");
        EXPECT_EQ(scenes_->currentIndex(), 1);
        // Title and Bench tell the two scenes apart by content, so a change of name alone would
        // not pass.
        EXPECT_NE(engine_.scene().find("Title"), nullptr);
        EXPECT_EQ(engine_.scene().find("Bench"), nullptr);
    }
}

TEST_F(SceneManagerTest, ARequestFromAnUpdateLetsTheRestOfThatFrameRunInTheOldScene) {
    SceneLoadResult built = loadText(R"({"objects": [{"name": "Desk",
        "components": [{"type": "Switcher"}, {"type": "Counter"}]}]})");
    ASSERT_EQ(built.error, "");
    // Put into the engine without the manager, yet currentName() then gives "Table", the name
    // loadText passes to the loader.
    engine_.setScene(std::move(built.scene));
    frame();
    Switcher::wanted = "Garage";
    // The frame before already noted "Table" here. Without the clear, the check below would pass
    // even if lateUpdate never ran in the requesting frame.
    Switcher::lateUpdateSaw.clear();
    frame();
    EXPECT_EQ(Switcher::lateUpdateSaw, "Table");
    EXPECT_EQ(scenes_->currentName(), "Garage");
}

TEST_F(SceneManagerTest, AnUnknownSceneIsRefusedAndNothingChanges) {
    startIn("Garage");
    Scene* before = &engine_.scene();
    EXPECT_FALSE(scenes_->loadScene(9));
    EXPECT_TRUE(log_.contains("no scene #9 in the build list"));
    EXPECT_FALSE(scenes_->loadScene(std::string_view("Nowhere")));
    EXPECT_TRUE(log_.contains("no scene \"Nowhere\" in the build list"));
    // Only the latest refusal is kept: the message for index 9 has been replaced by this one.
    EXPECT_EQ(scenes_->lastError(), "no scene \"Nowhere\" in the build list");
    // A refused request still returns a progress object, already done and failed before any frame
    // runs.
    auto progress = scenes_->loadSceneAsync(std::string_view("Nowhere"));
    EXPECT_TRUE(progress->isDone);
    EXPECT_TRUE(progress->failed);
    frame();
    EXPECT_EQ(&engine_.scene(), before);
    EXPECT_EQ(scenes_->currentName(), "Garage");
    EXPECT_NE(scenes_->loadNow("Nowhere").find("no scene \"Nowhere\""), std::string::npos);
}

TEST_F(SceneManagerTest, ASceneThatCannotBeBuiltKeepsTheCurrentOneRunning) {
    struct Case {
        const char* scene;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"Broken",
         {"scenes/broken.json", "object \"Shelf/Jar\"", "field \"count\"",
          "expected a whole number"}},
        {"Lost", {"scenes/missing.json", "cannot open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        startIn("Garage");
        frame();
        Counter* counter = engine_.scene().find("Bench")->getComponent<Counter>();
        ASSERT_NE(counter, nullptr);
        // The raw pointer would dangle if the scene were replaced. The handle is asserted before
        // counter is read again, so a lost scene fails the test instead of reading freed memory.
        Handle<Counter> alive(counter);
        const int updates = counter->updates;
        // Both cases share one log, so old lines are dropped to make the fragments below come from
        // this case.
        log_.clearRecent();

        auto progress = scenes_->loadSceneAsync(std::string_view(c.scene));
        // Unlike an unknown name, this scene is in the build list, so the request is accepted and
        // fails only when the frame ends and the file is read.
        EXPECT_FALSE(progress->isDone);
        frame();
        EXPECT_TRUE(progress->isDone);
        EXPECT_TRUE(progress->failed);
        EXPECT_EQ(scenes_->currentName(), "Garage");
        EXPECT_TRUE(engine_.scene().isLive());
        frame();
        ASSERT_TRUE(alive);
        // One update from the frame in which the load failed and one from the frame after it: a
        // count of 1 before becomes 3.
        EXPECT_EQ(counter->updates, updates + 2);
        for (const std::string& fragment : c.fragments) {
            EXPECT_TRUE(log_.contains(fragment)) << "log lacks \"" << fragment << "\"";
            EXPECT_NE(scenes_->lastError().find(fragment), std::string::npos);
        }
        // Built right away at start-up, the same failure comes back as the message.
        std::string error = scenes_->loadNow(c.scene);
        EXPECT_NE(error.find(c.fragments.front()), std::string::npos) << error;
        EXPECT_EQ(scenes_->currentName(), "Garage");
    }
}

TEST_F(SceneManagerTest, AsyncProgressIsDoneOnceTheSceneIsLive) {
    startIn("Garage");
    auto progress = scenes_->loadSceneAsync(1);
    EXPECT_FALSE(progress->isDone);
    EXPECT_LT(progress->progress, 1.0f);
    frame();
    EXPECT_TRUE(progress->isDone);
    EXPECT_FALSE(progress->failed);
    EXPECT_FLOAT_EQ(progress->progress, 1.0f);
    EXPECT_EQ(scenes_->currentName(), "MainMenu");
    EXPECT_TRUE(engine_.scene().isLive());
}

TEST_F(SceneManagerTest, TheLastLoadOfAFrameWinsAndTheOneItReplacedReportsFailed) {
    startIn("Garage");
    auto replaced = scenes_->loadSceneAsync(1);
    auto last = scenes_->loadSceneAsync(std::string_view("Garage"));
    // The second request settles the first at once, without waiting for the frame to end.
    EXPECT_TRUE(replaced->isDone);
    EXPECT_TRUE(replaced->failed);
    EXPECT_FALSE(last->isDone);
    frame();
    EXPECT_TRUE(last->isDone);
    EXPECT_FALSE(last->failed);
    // Garage is also the starting scene, so this shows that the replaced request for index 1 did
    // not go through, as that would have left MainMenu.
    EXPECT_EQ(scenes_->currentName(), "Garage");
}

TEST_F(SceneManagerTest, ClassWideFieldsOutliveALoadButSceneObjectsDoNot) {
    startIn("Garage");
    frame();
    ASSERT_EQ(Keeper::starts, 1);
    ASSERT_TRUE(Keeper::home);
    // Taken before the switch, to show that handles held outside the scene become empty too.
    Handle<Counter> counter(engine_.scene().find("Bench")->getComponent<Counter>());
    ASSERT_TRUE(counter);

    ASSERT_TRUE(scenes_->loadScene(std::string_view("MainMenu")));
    frame();
    EXPECT_EQ(Keeper::starts, 1);
    EXPECT_FALSE(Keeper::home);  // its object went with the old scene
    EXPECT_EQ(Keeper::home.get(), nullptr);
    EXPECT_FALSE(counter);

    ASSERT_TRUE(scenes_->loadScene(0));
    frame();                       // the switch
    frame();                       // the new scene's first frame
    EXPECT_EQ(Keeper::starts, 2);  // a fresh Bench
    ASSERT_TRUE(Keeper::home);
    EXPECT_EQ(Keeper::home->name(), "Bench");
}

TEST_F(SceneManagerTest, LoadSceneAfterMovesOnByNameOnceItsTimeIsUp) {
    SceneLoadResult built = loadText(R"({"objects": [{"name": "Splash",
        "components": [{"type": "LoadSceneAfter", "sceneName": "Mainmenu", "seconds": 0.5}]}]})");
    ASSERT_EQ(built.error, "");
    engine_.setScene(std::move(built.scene));
    // The scene waits 0.5 seconds, which is 30 frames of 1/60. The checks at 20 and 40 frames
    // stand about ten frames to either side, so rounding or a frame's delay at the start does not
    // matter.
    for (int i = 0; i < 20; ++i) {  // a third of a second
        frame();
    }
    EXPECT_EQ(scenes_->currentName(), "Table");
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_EQ(scenes_->currentName(), "MainMenu");
}

}  // namespace
}  // namespace cr::scenetest
