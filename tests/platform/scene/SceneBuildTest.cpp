// Components that make objects while their scene loads: what they make is there for the rest of
// the file to point at, their own references are bound before they build, and their faults
// name the file, the object, the component and the field.
#include <string>
#include <vector>

#include "SceneTestKit.h"

namespace cr::scenetest {
namespace {

// Makes `rungs` objects "Rung0", "Rung1", ... below its own, and a copy of `prefab` named "Copy".
class Ladder : public Behaviour {
public:
    // Stays 0 when the file leaves it out, and then no rungs are made.
    int rungs = 0;
    // Path of the prefab file to copy. Empty means no copy is made.
    std::string prefab;
    Handle<GameObject> anchor;
    // What anchor pointed at while build ran. Looking at anchor after the load could not tell a
    // reference bound before the build from one bound later.
    GameObject* anchorWhenBuilt = nullptr;

    // Refuses a negative count. The exception carries the field's name apart from its text, which
    // is how the load error comes to say field "rungs" before the reason.
    static void check(const Ladder& ladder, FieldContext&) {
        if (ladder.rungs < 0) {
            throw FieldCheckError("rungs", "a ladder cannot have " + std::to_string(ladder.rungs));
        }
    }
    // Makes the rungs first and the copy last, so with 3 rungs the children are Rung0, Rung1,
    // Rung2 and then Copy. The FieldError for more than 50 rungs names no field, and the load
    // error goes straight from the component to the reason.
    static void build(Ladder& ladder, SceneBuild& scene) {
        if (ladder.rungs > 50) {
            throw FieldError("too tall to build");
        }
        ladder.anchorWhenBuilt = ladder.anchor.get();
        GameObject& self = ladder.gameObject();
        for (int i = 0; i < ladder.rungs; ++i) {
            GameObject& rung = self.scene().createObject("Rung" + std::to_string(i), &self);
            rung.transform().setLocalPosition({0, static_cast<float>(i), 0});
        }
        if (!ladder.prefab.empty()) {
            // The name is set after buildPrefab returns, and references such as "#Ladder/Copy/Lid"
            // depend on it. They can be looked up only once the build has finished.
            scene.buildPrefab(ladder.prefab, self).setName("Copy");
        }
    }
    // Ties the JSON keys to the members and hands over check and build. A key that is not listed
    // here cannot be set from a file.
    static void describe(Describe<Ladder>& d) {
        d.field("rungs", &Ladder::rungs)
            .field("prefab", &Ladder::prefab)
            .field("anchor", &Ladder::anchor)
            .check(&Ladder::check)
            .build(&Ladder::build);
    }
};

class SceneBuildTest : public SceneFixture {
protected:
    // Ladder has to be in the registry before a test loads a scene, or its type name would be
    // unknown to the loader.
    SceneBuildTest() { registry_.add<Ladder>(); }
};

// The same objects in the plain form, read as it streams, and in a form read as one document
// (a file that names its "objects" twice keeps the last list).
const char* kObjects = R"([
    {"name": "Ladder", "components": [{"type": "Ladder", "rungs": 3,
        "prefab": "prefabs/crate.json", "anchor": "#Dock"}]},
    {"name": "Climber", "components": [{"type": "Gauge", "target": "#Ladder/Rung2",
        "route": ["#Ladder/Rung0", "#Ladder/Copy/Lid"]}]},
    {"name": "Dock", "components": [{"type": "Beacon"}]}
])";

// The parameter picks the form of the file: false for the plain one, true for the one that gives
// "objects" twice.
class SceneBuildForms : public SceneBuildTest, public testing::WithParamInterface<bool> {};

TEST_P(SceneBuildForms, TheFilePointsAtWhatABuildMadeAndTheBuildSawItsOwnReferences) {
    const std::string objects = kObjects;
    // In the second form the empty list comes first. Had the loader kept that one, the scene would
    // hold none of the objects looked up below.
    const std::string text = GetParam() ? R"({"objects": [], "objects": )" + objects + "}"
                                        : R"({"objects": )" + objects + "}";
    SceneLoadResult built = loadText(text);
    // Checked before the scene pointer is followed, since a failed load returns a null scene.
    ASSERT_EQ(built.error, "");
    Scene& scene = *built.scene;
    GameObject* ladder = scene.find("Ladder");
    ASSERT_NE(ladder, nullptr);
    // Three rungs and the copy make four children.
    ASSERT_EQ(ladder->childCount(), 4);
    EXPECT_EQ(ladder->child(2)->name(), "Rung2");
    expectNear(ladder->child(2)->transform().localPosition(), {0, 2, 0}, "rung");
    const Gauge* climber = scene.find("Climber")->getComponent<Gauge>();
    // No object in the file is written as Rung2, so this reference can resolve only after the
    // Ladder's build has run.
    EXPECT_EQ(climber->target.get(), ladder->child(2));
    ASSERT_EQ(climber->route.size(), 2u);
    EXPECT_EQ(climber->route[0].get(), ladder->child(0));
    EXPECT_EQ(climber->route[1].get(), scene.find("Ladder/Copy/Lid"));
    // The copied prefab's own references were bound with the file's.
    const Gauge* crate = scene.find("Ladder/Copy")->getComponent<Gauge>();
    EXPECT_EQ(crate->target.get(), scene.find("Ladder/Copy/Lid"));
    EXPECT_EQ(crate->beacon.get(), scene.find("Dock")->getComponent<Beacon>());
    // Dock stands last in the file, after the Ladder that refers to it, and was still bound by the
    // time the Ladder was built.
    EXPECT_EQ(ladder->getComponent<Ladder>()->anchorWhenBuilt, scene.find("Dock"));
}

INSTANTIATE_TEST_SUITE_P(Forms, SceneBuildForms, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Document") : std::string("Streamed");
                         });

// The outer Ladder gives no "rungs" and so makes none. A Rung1 below Copy can then come only
// through the copied prefab, and the Climber's reference has to wait for that inner build as well.
TEST_F(SceneBuildTest, APrefabCopiedByABuildBuildsToo) {
    SceneLoadResult built = loadText(R"({"objects": [
        {"name": "Ladder", "components": [{"type": "Ladder", "prefab": "prefabs/ladder.json"}]},
        {"name": "Climber", "components": [{"type": "Gauge", "target": "#Ladder/Copy/Rung1"}]}
    ]})");
    ASSERT_EQ(built.error, "");
    GameObject* inner = built.scene->find("Ladder/Copy/Rung1");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(built.scene->find("Climber")->getComponent<Gauge>()->target.get(), inner);
}

TEST_F(SceneBuildTest, APrefabCopiedIntoARunningSceneBuilds) {
    SceneLoadResult built = loadText(R"({"objects": [{"name": "Yard"}]})");
    ASSERT_EQ(built.error, "");
    // The scene is moved into the engine, so from here on it is reached through engine_.scene()
    // and no longer through the load result.
    engine_.setScene(std::move(built.scene));
    frame();
    GameObject* copy = loader_.instantiatePrefab(engine_.scene(), "prefabs/ladder.json",
                                                 engine_.scene().find("Yard"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->childCount(), 2);
    EXPECT_NE(copy->findChild("Rung1"), nullptr);
}

// One faulty Ladder. The fields text is pasted as raw JSON into the component after its type, and
// says is the whole error message, compared for equality and not as a fragment.
struct BadLadder {
    std::string name;
    std::string fields;
    std::string says;
};

// GoogleTest finds this by argument type and prints the row's name in place of the raw bytes of
// the struct.
void PrintTo(const BadLadder& b, std::ostream* os) {
    *os << b.name;
}

class BadLadders : public SceneBuildTest, public testing::WithParamInterface<BadLadder> {};

// The Ladder sits below Yard, so the message has to give the full path "Yard/Ladder". The sound
// Counter placed before it shows that one component's fault keeps the earlier ones from being
// created too.
TEST_P(BadLadders, FailTheLoadNamingWhere) {
    SceneLoadResult built = loadText(R"({"objects": [{"name": "Yard", "children": [
        {"name": "Ladder", "components": [{"type": "Counter"}, {"type": "Ladder", )" +
                                     GetParam().fields + "}]}]}]}");
    EXPECT_EQ(built.scene, nullptr);
    EXPECT_EQ(built.error, GetParam().says);
    EXPECT_EQ(Counter::created, 0) << "nothing went live";
}

// The values trip different steps: -2 fails check, 80 passes check but is over the 50 that build
// allows, and "#Nowhere" fails when references are bound. In the last row the message starts with
// the prefab's file, while the object path is the one in the loaded scene, through Yard and
// Ladder.
INSTANTIATE_TEST_SUITE_P(
    Content, BadLadders,
    testing::Values(
        BadLadder{"Check", R"("rungs": -2)",
                  "table.json: object \"Yard/Ladder\": component \"Ladder\": field \"rungs\": a "
                  "ladder cannot have -2"},
        BadLadder{"Build", R"("rungs": 80)",
                  "table.json: object \"Yard/Ladder\": component \"Ladder\": too tall to build"},
        BadLadder{"ItsOwnReference", R"("anchor": "#Nowhere")",
                  "table.json: object \"Yard/Ladder\": component \"Ladder\": field \"anchor\" "
                  "(object reference): no object at \"#Nowhere\""},
        BadLadder{"APrefabItCopies", R"("prefab": "prefabs/bad_crate.json")",
                  "prefabs/bad_crate.json: object \"Yard/Ladder/Copy/Lid\": component "
                  "\"Gauge\": field \"lit\" (bool): expected true or false"}),
    [](const testing::TestParamInfo<BadLadder>& info) { return info.param.name; });

}  // namespace
}  // namespace cr::scenetest
