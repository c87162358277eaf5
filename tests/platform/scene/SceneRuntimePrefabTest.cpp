// Prefabs copied into a running scene.
#include <string>
#include <vector>

#include "SceneTestKit.h"

namespace cr::scenetest {
namespace {

// Starts each test from a small live scene, copies prefab files into it through the loader, and
// checks the objects, references and log that result. SetUp builds the scene from text, hands its
// ownership to the engine and ticks one frame, so every copy joins a scene that has already run.
// The tests cover a copy under a parent, copies without one, and prefabs that must be refused with
// the scene left as it was.
class SceneRuntimePrefabTest : public SceneFixture {
protected:
    void SetUp() override {
        // Dock holds the Beacon that the crate's Gauge must bind to, and Yard is moved and turned
        // so that local and world placement differ.
        SceneLoadResult built = loadText(R"({"objects": [
            {"name": "Dock", "components": [{"type": "Beacon", "channel": 4}]},
            {"name": "Yard", "position": [10, 0, 0], "rotation": [0, 90, 0]}
        ]})");
        ASSERT_EQ(built.error, "");
        engine_.setScene(std::move(built.scene));
        frame();
    }

    Scene& scene() { return engine_.scene(); }
};

TEST_F(SceneRuntimePrefabTest, ACopyGoesLiveWithItsReferencesPointingAtItsOwnPartsAndTheScene) {
    GameObject* yard = scene().find("Yard");
    GameObject* crate = loader_.instantiatePrefab(scene(), "prefabs/crate.json", yard);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(&crate->scene(), &scene());
    EXPECT_EQ(crate->parent(), yard);
    GameObject* lid = crate->findChild("Lid");
    ASSERT_NE(lid, nullptr);

    const Gauge* gauge = crate->getComponent<Gauge>();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->target.get(), lid);  // the copy's own lid
    EXPECT_EQ(gauge->beacon.get(), scene().find("Dock")->getComponent<Beacon>());
    EXPECT_EQ(lid->getComponent<Gauge>()->target.get(), crate);

    // Placed as it would be under that parent in a scene file.
    expectNear(crate->transform().localPosition(), {0, 0, 2}, "local position");
    expectSameRotation(crate->transform().localRotation(), Quat::euler(0, 90, 0), "local turn");
    // Yard's quarter turn of yaw carries the local (0, 0, 2) to (2, 0, 0), and its position (10,
    // 0, 0) brings that to (12, 0, 0).
    expectNear(crate->transform().position(), {12, 0, 0}, "world position");

    // Only the copy ever went live.
    EXPECT_EQ(Counter::created, 1);
    // SetUp's frame ran before the copy existed, so this is the first one its Counter can count.
    frame();
    EXPECT_EQ(crate->getComponent<Counter>()->updates, 1);
}

TEST_F(SceneRuntimePrefabTest, WithoutAParentTheCopyIsARoot) {
    // Taken before either copy is made: Dock and Yard give 2, so two parentless copies must make
    // 4.
    const std::size_t roots = scene().roots().size();
    GameObject* first = loader_.instantiatePrefab(scene(), "prefabs/crate.json");
    GameObject* second = loader_.instantiatePrefab(scene(), "prefabs/crate.json");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(scene().roots().size(), roots + 2);
    expectNear(first->transform().position(), {0, 0, 2}, "position");
    EXPECT_EQ(first->getComponent<Gauge>()->target.get(), first->findChild("Lid"));
    // Both copies have a child named Lid, so a reference bound by name across the whole scene
    // could land on the first copy's.
    EXPECT_EQ(second->getComponent<Gauge>()->target.get(), second->findChild("Lid"));
}

TEST_F(SceneRuntimePrefabTest, ABrokenPrefabAddsNothingAndIsLogged) {
    struct Case {
        const char* file;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"prefabs/nothing.json", {"cannot open prefab file \"prefabs/nothing.json\""}},
        {"prefabs/bad_crate.json",
         {"prefabs/bad_crate.json", "object \"Crate/Lid\"", "field \"lit\""}},
        // Its objects are roots of a scene file; a copy has one root.
        {"prefabs/frame.json", {"\"prefabs/frame.json\" holds several objects"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t objects = scene().objectCount();
        // Without this, a message logged for an earlier case could satisfy this case's fragments.
        log_.clearRecent();
        EXPECT_EQ(loader_.instantiatePrefab(scene(), c.file, scene().find("Yard")), nullptr);
        EXPECT_EQ(scene().objectCount(), objects);
        // The fixture zeroes this count and SetUp's scene has no Counter, so any other value means
        // part of a refused prefab went live.
        EXPECT_EQ(Counter::created, 0);
        for (const std::string& fragment : c.fragments) {
            EXPECT_TRUE(log_.contains(fragment)) << "log lacks \"" << fragment << "\"";
        }
    }
}

}  // namespace
}  // namespace cr::scenetest
