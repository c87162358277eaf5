// A good scene file read whole: hierarchy, object keys, every kind of field, references by
// path, and prefab instances with overrides, extra parts and nesting.
#include <stdexcept>
#include <string>
#include <vector>

#include "SceneTestKit.h"

namespace cr::scenetest {
namespace {

class SceneFileTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneLoadResult result = loader_.loadFile(engine_, "scenes/good.json", "Good", 4);
        ASSERT_EQ(result.error, "");
        ASSERT_NE(result.scene, nullptr);
        scene_ = std::move(result.scene);
    }

    // By exact path from a root, whether active or not.
    GameObject& object(const std::string& path) const {
        auto slash = path.find('/');
        for (GameObject* root : scene_->roots()) {
            if (root->name() != path.substr(0, slash)) {
                continue;
            }
            if (GameObject* found =
                    slash == std::string::npos ? root : root->findChild(path.substr(slash + 1))) {
                return *found;
            }
        }
        throw std::runtime_error("no object " + path);
    }

    template <class T>
    T& only(const std::string& path) const {
        std::vector<T*> found = object(path).getComponents<T>();
        if (found.size() != 1) {
            throw std::runtime_error(path + " has " + std::to_string(found.size()) + " of them");
        }
        return *found.front();
    }

    static std::vector<std::string> names(const std::vector<GameObject*>& objects) {
        std::vector<std::string> list;
        for (const GameObject* o : objects) {
            list.push_back(o->name());
        }
        return list;
    }

    std::unique_ptr<Scene> scene_;
};

TEST_F(SceneFileTest, BuildsTheHierarchyInFileOrderWithItsObjectKeys) {
    EXPECT_EQ(scene_->name(), "Good");
    EXPECT_EQ(scene_->buildIndex(), 4);
    EXPECT_FALSE(scene_->isLive());

    using Names = std::vector<std::string>;
    EXPECT_EQ(names(scene_->roots()), (Names{"Track", "Dash", "Bulb", "Lamp", "Street"}));
    EXPECT_EQ(names(object("Track").children()), (Names{"Start", "Middle", "Finish"}));
    // The prefab's children first, then the ones the instance adds.
    EXPECT_EQ(names(object("Lamp").children()), (Names{"Bulb", "Sign"}));
    EXPECT_EQ(names(object("Street").children()), (Names{"Post"}));
    EXPECT_EQ(names(object("Street/Post").children()), (Names{"Base", "Head"}));
    EXPECT_EQ(names(object("Street/Post/Head").children()), (Names{"Bulb"}));

    EXPECT_EQ(object("Track").tag(), "Ground");
    EXPECT_EQ(object("Dash").tag(), "Untagged");
    EXPECT_EQ(object("Street/Post").tag(), "Pole");  // override of the instance root

    EXPECT_FALSE(object("Track/Middle").activeSelf());
    EXPECT_FALSE(object("Lamp/Bulb").activeSelf());  // override
    EXPECT_TRUE(object("Street/Post/Head/Bulb").activeSelf());
    EXPECT_TRUE(object("Track/Finish").activeInHierarchy());

    const Transform& track = object("Track").transform();
    expectNear(track.localPosition(), {1, 2, 3}, "Track position");
    expectNear(track.localScale(), {2, 2, 2}, "Track scale");
    expectNear(track.localEulerAngles(), {0, 90, 0}, "Track rotation, in degrees");
    expectNear(track.localRotation() * Vec3::forward(), Vec3::right(), "a quarter turn of yaw");
    expectNear(object("Lamp").transform().localPosition(), {5, 0, 0}, "instance position");
    expectNear(object("Lamp/Bulb").transform().localPosition(), {0, 1, 0}, "prefab child");
    expectNear(object("Street/Post/Head").transform().localPosition(), {0, 3, 0}, "nested");
}

TEST_F(SceneFileTest, ReadsFieldsOfEveryKind) {
    std::vector<Gauge*> gauges = object("Dash").getComponents<Gauge>();
    ASSERT_EQ(gauges.size(), 2u);
    const Gauge& full = *gauges[0];
    EXPECT_TRUE(full.enabled());
    EXPECT_TRUE(full.lit);
    EXPECT_EQ(full.count, -42);
    EXPECT_FLOAT_EQ(full.level, 0.25f);
    EXPECT_EQ(full.label, "fuel");
    expectNear(full.offset, {0.5f, -1, 2}, "vector");
    expectSameRotation(full.turn, Quat::euler(10, 20, 30), "Euler degrees");
    EXPECT_FLOAT_EQ(full.tint.r, 1.0f);
    EXPECT_FLOAT_EQ(full.tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(full.tint.b, 0.0f);
    EXPECT_FLOAT_EQ(full.tint.a, 64.0f / 255.0f);
    EXPECT_EQ(full.gear, Gear::First);
    EXPECT_EQ(full.steps, (std::vector<int>{3, 1, 2}));
    // An inactive object can be referred to.
    EXPECT_EQ(full.target.get(), &object("Track/Middle"));
    // The first component of the asked type, past one of another type.
    EXPECT_EQ(full.beacon.get(), &only<Beacon>("Track/Finish"));
    EXPECT_EQ(full.beacon->channel, 9);
    ASSERT_EQ(full.route.size(), 3u);
    EXPECT_EQ(full.route[0].get(), &object("Track/Start"));
    EXPECT_EQ(full.route[1].get(), &object("Bulb"));  // the scene's root, not the lamp's child
    EXPECT_EQ(full.route[2].get(), &object("Track"));

    const Gauge& sparse = *gauges[1];
    EXPECT_FALSE(sparse.enabled());
    EXPECT_FLOAT_EQ(sparse.tint.r, 0.5f);
    EXPECT_FLOAT_EQ(sparse.tint.g, 0.25f);
    EXPECT_FLOAT_EQ(sparse.tint.b, 1.0f);
    EXPECT_FLOAT_EQ(sparse.tint.a, 1.0f);  // three channels: opaque
    expectSameRotation(sparse.turn, Quat::identity(), "a quaternion is normalised");
    EXPECT_EQ(sparse.target.get(), nullptr);
    EXPECT_EQ(sparse.beacon.get(), nullptr);
    EXPECT_TRUE(sparse.route.empty());
    EXPECT_EQ(sparse.count, 0);  // fields the file leaves out keep their defaults
}

TEST_F(SceneFileTest, PrefabInstanceTakesOverridesAndExtras) {
    const auto& components = object("Lamp").components();
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0]->typeName(), "Gauge");
    EXPECT_EQ(components[1]->typeName(), "Beacon");  // added by the instance
    EXPECT_EQ(only<Beacon>("Lamp").channel, 3);

    const Gauge& root = only<Gauge>("Lamp");
    EXPECT_EQ(root.label, "lamp");
    // "#Bulb" inside the prefab is the prefab's own child, though the scene has a root Bulb.
    EXPECT_EQ(root.target.get(), &object("Lamp/Bulb"));
    // Not in the prefab: found from the scene root.
    EXPECT_EQ(root.beacon.get(), &only<Beacon>("Track/Start"));

    const Gauge& bulb = only<Gauge>("Lamp/Bulb");
    EXPECT_EQ(bulb.label, "bright");                // overridden
    EXPECT_EQ(bulb.count, 1);                       // kept from the prefab
    EXPECT_EQ(bulb.target.get(), &object("Lamp"));  // "#" is the prefab root

    const Gauge& sign = only<Gauge>("Lamp/Sign");
    EXPECT_EQ(sign.target.get(), &object("Lamp/Bulb"));
    EXPECT_EQ(sign.beacon.get(), &only<Beacon>("Lamp"));
}

TEST_F(SceneFileTest, NestedPrefabResolvesFromItsOwnRootAndTakesOuterOverridesLast) {
    GameObject& head = object("Street/Post/Head");
    const Gauge& root = only<Gauge>("Street/Post/Head");
    EXPECT_EQ(root.label, "head");  // a component of the nested root, overridden from outside
    EXPECT_EQ(root.target.get(), &object("Street/Post/Head/Bulb"));
    EXPECT_EQ(root.beacon.get(), &only<Beacon>("Track/Start"));

    const Gauge& bulb = only<Gauge>("Street/Post/Head/Bulb");
    EXPECT_EQ(bulb.count, 5);       // the scene's override wins over the post's
    EXPECT_EQ(bulb.label, "post");  // the post's override of the lamp
    EXPECT_EQ(bulb.target.get(), &head);
    // Each instance has objects of its own.
    EXPECT_NE(&object("Street/Post/Head/Bulb"), &object("Lamp/Bulb"));
}

class SceneTextTest : public SceneFixture {
protected:
    static std::vector<std::string> rootNames(const Scene& scene) {
        std::vector<std::string> list;
        for (const GameObject* o : scene.roots()) {
            list.push_back(o->name());
        }
        return list;
    }
};

// References point forwards and backwards over a long file; every one is bound once all the
// objects exist, and every plain field beside them is read.
TEST_F(SceneTextTest, ReferencesAcrossALongFileAreBoundWhicheverWayTheyPoint) {
    constexpr int kRoots = 3000;
    auto root = [](int i) { return "R" + std::to_string((i + kRoots) % kRoots); };
    std::string text = R"({"objects": [)";
    for (int i = 0; i < kRoots; ++i) {
        text += (i > 0 ? ",\n" : "") + std::string(R"({"name": ")") + root(i) +
                R"(", "components": [{"type": "Beacon", "channel": )" + std::to_string(i) +
                R"(}, {"type": "Gauge", "count": )" + std::to_string(i) + R"(, "target": "#)" +
                root(i + 1) + R"(/Tip", "beacon": "#)" + root(i - 1) + R"(", "route": ["#)" +
                root(i * 7) + R"(", null], "label": "g)" + std::to_string(i) +
                R"("}], "children": [{"name": "Tip"}]})";
    }
    text += "]}";
    SceneLoadResult result = loadText(text);
    ASSERT_EQ(result.error, "");
    const std::vector<GameObject*>& roots = result.scene->roots();
    ASSERT_EQ(roots.size(), static_cast<std::size_t>(kRoots));
    for (int i = 0; i < kRoots; ++i) {
        SCOPED_TRACE(root(i));
        const Gauge* gauge = roots[i]->getComponent<Gauge>();
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->count, i);
        EXPECT_EQ(gauge->label, "g" + std::to_string(i));
        EXPECT_EQ(gauge->target.get(), roots[(i + 1) % kRoots]->child(0));
        EXPECT_EQ(gauge->beacon.get(), roots[(i + kRoots - 1) % kRoots]->getComponent<Beacon>());
        ASSERT_EQ(gauge->route.size(), 2u);
        EXPECT_EQ(gauge->route[0].get(), roots[(i * 7) % kRoots]);
        EXPECT_EQ(gauge->route[1].get(), nullptr);
    }
}

// A path from the root tries the roots of that name in file order and takes the first where
// the rest of the path leads somewhere.
TEST_F(SceneTextTest, RootsOfOneNameAreTriedInFileOrder) {
    SceneLoadResult result = loadText(R"({"objects": [
        {"name": "Twin"}, {"name": "Other"},
        {"name": "Twin", "children": [{"name": "Leaf"}]},
        {"name": "Twin", "children": [{"name": "Leaf"}, {"name": "Stem"}]},
        {"name": "Dash", "components": [{"type": "Gauge", "target": "#Twin",
                                         "route": ["#Twin/Leaf", "#Twin/Stem", "#Other"]}]}]})");
    ASSERT_EQ(result.error, "");
    const std::vector<GameObject*>& roots = result.scene->roots();
    const Gauge& gauge = *roots[4]->getComponent<Gauge>();
    EXPECT_EQ(gauge.target.get(), roots[0]);
    ASSERT_EQ(gauge.route.size(), 3u);
    EXPECT_EQ(gauge.route[0].get(), roots[2]->child(0));
    EXPECT_EQ(gauge.route[1].get(), roots[3]->child(1));
    EXPECT_EQ(gauge.route[2].get(), roots[1]);
}

// A prefab of several objects spreads them into the list where it stands, each a root; its
// overrides start at one of them; references cross between it and the scene both ways.
TEST_F(SceneTextTest, APrefabOfSeveralObjectsBecomesRootsInPlaceAndTakesOverrides) {
    SceneLoadResult result = loadText(R"({"objects": [
        {"name": "Track", "children": [{"name": "Start", "components": [{"type": "Beacon"}]}]},
        {"prefab": "prefabs/frame.json", "overrides": {
            "Panel/Slot": {"Gauge": {"count": 7}},
            "Lamp": {"position": [5, 0, 0]},
            "Lamp/Bulb": {"Gauge": {"label": "level"}},
            "Dash": {"active": false, "Beacon": {"channel": 8}}}},
        {"name": "Level", "components": [{"type": "Gauge", "target": "#Panel/Slot",
                                          "beacon": "#Dash"}]}]})");
    ASSERT_EQ(result.error, "");
    const Scene& scene = *result.scene;
    EXPECT_EQ(rootNames(scene),
              (std::vector<std::string>{"Track", "Panel", "Lamp", "Dash", "Level"}));
    GameObject& panel = *scene.roots()[1];
    GameObject& lamp = *scene.roots()[2];
    GameObject& dash = *scene.roots()[3];
    const Beacon* start = scene.roots()[0]->child(0)->getComponent<Beacon>();

    const Gauge& board = *panel.getComponent<Gauge>();
    EXPECT_EQ(board.label, "panel");
    EXPECT_EQ(board.target.get(), dash.child(0)) << "a reference to another of the objects";
    EXPECT_EQ(board.beacon.get(), start) << "a reference into the scene";
    ASSERT_EQ(board.route.size(), 2u);
    EXPECT_EQ(board.route[0].get(), panel.child(0));
    EXPECT_EQ(board.route[1].get(), &lamp);

    const Gauge& slot = *panel.child(0)->getComponent<Gauge>();
    EXPECT_EQ(slot.count, 7) << "overridden";
    EXPECT_EQ(slot.label, "slot") << "kept";

    expectNear(lamp.transform().localPosition(), {5, 0, 0}, "the instance's key, overridden");
    const Gauge& bulb = *lamp.findChild("Bulb")->getComponent<Gauge>();
    EXPECT_EQ(bulb.label, "level") << "an override handed on into the nested prefab";
    EXPECT_EQ(bulb.count, 1);
    EXPECT_EQ(bulb.target.get(), &lamp) << "the nested prefab's \"#\" is still its own root";

    EXPECT_FALSE(dash.activeSelf());
    EXPECT_EQ(dash.getComponent<Beacon>()->channel, 8);

    const Gauge& level = *scene.roots()[4]->getComponent<Gauge>();
    EXPECT_EQ(level.target.get(), panel.child(0)) << "the scene reaches into the objects";
    EXPECT_EQ(level.beacon.get(), dash.getComponent<Beacon>());
}

// Forms beside the plain one load as they always have: comments of any value, before or after
// the list and at every level, and a repeated "objects" list, of which the last counts.
TEST_F(SceneTextTest, CommentsAndARepeatedObjectsListLoadAsBefore) {
    SceneLoadResult commented = loadText(
        R"({"_comment": {"by": ["a", {"b": 1}]}, "objects": [{"name": "A", "_comment": [1]},
            {"name": "B", "components": [{"type": "Gauge", "_comment": {}, "target": "#A"}]}]})");
    ASSERT_EQ(commented.error, "");
    EXPECT_EQ(rootNames(*commented.scene), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(commented.scene->roots()[1]->getComponent<Gauge>()->target.get(),
              commented.scene->roots()[0]);

    SceneLoadResult trailing = loadText(R"({"objects": [{"name": "A"}], "_comment": [[], {}]})");
    ASSERT_EQ(trailing.error, "");
    EXPECT_EQ(rootNames(*trailing.scene), (std::vector<std::string>{"A"}));

    SceneLoadResult repeated = loadText(
        R"({"objects": [{"name": "A"}], "_comment": 1, "objects": [{"name": "B"}, {"name": "C"}]})");
    ASSERT_EQ(repeated.error, "");
    EXPECT_EQ(rootNames(*repeated.scene), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(repeated.scene->objectCount(), 2u);
}

// Valid JSON that the quick reader leaves to the library partway through (an escaped
// surrogate pair in the last name): nothing it built survives, and the scene holds each object
// once.
TEST_F(SceneTextTest, AFileTheQuickReaderGivesUpOnPartwayLoadsWhole) {
    SceneLoadResult result = loadText(R"({"objects": [{"name": "A"},
        {"name": "B", "components": [{"type": "Gauge", "count": 3}]},
        {"name": "C\ud83d\ude00"}]})");
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(rootNames(*result.scene), (std::vector<std::string>{"A", "B", "C\xF0\x9F\x98\x80"}));
    EXPECT_EQ(result.scene->objectCount(), 3u);
    const Gauge& gauge = *result.scene->roots()[1]->getComponent<Gauge>();
    EXPECT_EQ(gauge.count, 3);
}

}  // namespace
}  // namespace cr::scenetest
