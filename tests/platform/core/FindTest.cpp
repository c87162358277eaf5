// Finding objects by name, by path, by tag and by component type.
#include <map>
#include <string>
#include <vector>

#include "CoreTestKit.h"

namespace cr::test {
namespace {

// Builds one scene with repeated names, inactive branches and a disabled component, then checks
// what each kind of search returns. The fixture keeps every object under an id of its own, because
// names such as Gate and Coin occur twice and cannot say which object was found. Searches by plain
// name, tag or type are expected to pass over what is inactive, while paths are followed
// regardless. Marker is never attached to anything and stands for a type with no match.
class Marker : public Behaviour {};

// Gate        (inactive, tag Checkpoint)
// Track
//   Gate      (tag Checkpoint, Probe)
//     Light
//   Pit       (tag Checkpoint)
// Hidden      (inactive)
//   Coin      (tag Coin, Probe)
// Coin        (tag Coin, disabled Probe)
class CoreFindTest : public CoreTest {
protected:
    // Creation order matters: the inactive Gate and the hidden Coin are made before their active
    // namesakes, so a search that ignored the active state would return the wrong one.
    CoreFindTest() {
        GameObject& oldGate = add("oldGate", "Gate", nullptr, "Checkpoint");
        GameObject& track = add("track", "Track", nullptr, "");
        GameObject& gate = add("gate", "Gate", &track, "Checkpoint");
        add("light", "Light", &gate, "");
        add("pit", "Pit", &track, "Checkpoint");
        GameObject& hidden = add("hidden", "Hidden", nullptr, "");
        GameObject& hiddenCoin = add("hiddenCoin", "Coin", &hidden, "Coin");
        GameObject& coin = add("coin", "Coin", nullptr, "Coin");
        oldGate.setActive(false);
        hidden.setActive(false);
        probe(gate, "G");
        probe(hiddenCoin, "H");
        // Added disabled on an active object, which separates the enabled check from the active
        // check in the searches by type.
        probe(coin, "C", false);
    }

    GameObject& add(const std::string& id, std::string name, GameObject* parent,
                    const std::string& tag) {
        GameObject& made = scene().createObject(std::move(name), parent);
        // An object given no tag here keeps the one it was created with.
        if (!tag.empty()) {
            made.setTag(tag);
        }
        // Ids must be unique, since a repeat would replace the earlier pointer. Entries are not
        // removed when an object is destroyed, so after that its pointer must not be followed.
        objects[id] = &made;
        return made;
    }

    // Keeps the order of the ids, so results can be compared including their order. An unknown id
    // makes at() throw, and the test fails rather than comparing against a null.
    std::vector<GameObject*> ids(std::initializer_list<const char*> names) {
        std::vector<GameObject*> found;
        for (const char* name : names) {
            found.push_back(objects.at(name));
        }
        return found;
    }

    std::map<std::string, GameObject*> objects;
};

struct FindCase {
    const char* query;
    const char* expected;  // an id, or nullptr for nothing
};

class CoreFindByNameTest : public CoreFindTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(CoreFindByNameTest, FindsTheFirstActiveMatchOrFollowsThePath) {
    // The null test has to come first, as a null pointer cannot be turned into the string key that
    // at() needs.
    GameObject* expected = GetParam().expected ? objects.at(GetParam().expected) : nullptr;
    EXPECT_EQ(scene().find(GetParam().query), expected);
}

// A path has to match to its last part: Track/Gate/Light/Bulb finds nothing although three of its
// four names exist. Pit/Track fails because Pit is not a root and Track is not below it.
INSTANTIATE_TEST_SUITE_P(
    , CoreFindByNameTest,
    ::testing::Values(FindCase{"Gate", "gate"},     // the inactive root Gate is skipped
                      FindCase{"Light", "light"},   // any depth
                      FindCase{"Coin", "coin"},     // Hidden/Coin is inactive by its parent
                      FindCase{"Hidden", nullptr},  // inactive
                      FindCase{"Nope", nullptr}, FindCase{"Track/Gate/Light", "light"},
                      FindCase{"Track/Pit", "pit"},
                      FindCase{"Hidden/Coin", "hiddenCoin"},  // a path reaches inactive objects
                      FindCase{"Track/Nope", nullptr}, FindCase{"Track/Gate/Light/Bulb", nullptr},
                      FindCase{"Pit/Track", nullptr}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so
        // Track/Gate/Light becomes Track_Gate_Light. Queries must still differ after this change.
        std::string name = info.param.query;
        for (char& c : name) {
            c = c == '/' ? '_' : c;
        }
        return name;
    });

TEST_F(CoreFindTest, FindsActiveObjectsByTagInHierarchyOrder) {
    // Three objects carry the tag, but the root Gate is inactive. The other two come in the order
    // they stand under Track.
    EXPECT_EQ(scene().findAllWithTag("Checkpoint"), ids({"gate", "pit"}));
    EXPECT_EQ(scene().findWithTag("Checkpoint"), objects.at("gate"));
    EXPECT_EQ(scene().findAllWithTag("Coin"), ids({"coin"}));
    EXPECT_EQ(scene().findWithTag("Finish"), nullptr);
    EXPECT_TRUE(scene().findAllWithTag("Finish").empty());
}

TEST_F(CoreFindTest, DeactivatingAParentHidesItsSubtreeFromTheSearch) {
    // Gate, Light and Pit keep their own active flags and drop out purely because of their parent.
    // The root Gate was inactive already, so no Gate is left to find.
    objects.at("track")->setActive(false);
    EXPECT_TRUE(scene().findAllWithTag("Checkpoint").empty());
    EXPECT_EQ(scene().find("Gate"), nullptr);
    EXPECT_EQ(scene().find("Light"), nullptr);
    // Switching it on is enough for the next search to see it, so results follow the current
    // state.
    objects.at("oldGate")->setActive(true);
    EXPECT_EQ(scene().find("Gate"), objects.at("oldGate"));
}

TEST_F(CoreFindTest, FindsComponentsByTypeActiveAndEnabledUnlessAskedOtherwise) {
    Probe* onGate = objects.at("gate")->getComponent<Probe>();
    Probe* onHiddenCoin = objects.at("hiddenCoin")->getComponent<Probe>();
    Probe* onCoin = objects.at("coin")->getComponent<Probe>();
    EXPECT_EQ(scene().findObjectOfType<Probe>(), onGate);
    EXPECT_EQ(scene().findObjectsOfType<Probe>(), std::vector<Probe*>{onGate});
    // Passing true brings back the probe under the inactive parent and the disabled one, still in
    // hierarchy order.
    EXPECT_EQ(scene().findObjectsOfType<Probe>(true),
              (std::vector<Probe*>{onGate, onHiddenCoin, onCoin}));
    EXPECT_EQ(scene().findObjectOfType<Marker>(), nullptr);
    // The one match is the gate's probe: asking for the base type does not lift the active and
    // enabled conditions.
    EXPECT_EQ(scene().findObjectsOfType<Behaviour>().size(), 1u) << "a base type finds them too";
}

TEST_F(CoreFindTest, FindsComponentsBelowAndAbove) {
    GameObject& light = *objects.at("light");
    Probe* onGate = objects.at("gate")->getComponent<Probe>();
    // Light has no probe of its own, so the search has to climb to Gate.
    EXPECT_EQ(light.getComponentInParent<Probe>(), onGate);
    EXPECT_EQ(objects.at("track")->getComponentInChildren<Probe>(), onGate);
    // Hidden is inactive, and its coin with it, so the default search finds nothing; passing true
    // reaches the probe.
    EXPECT_EQ(objects.at("hidden")->getComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(objects.at("hidden")->getComponentInChildren<Probe>(true),
              objects.at("hiddenCoin")->getComponent<Probe>());
    EXPECT_EQ(objects.at("track")->findChild("Gate/Light"), &light);
}

TEST_F(CoreFindTest, DestroyedObjectIsFoundUntilTheEndOfTheFrameOnly) {
    scene().destroy(*objects.at("pit"));
    // The request alone changes nothing yet: until a frame ends, the pit is still in the hierarchy
    // and the path leads to it.
    EXPECT_EQ(scene().find("Track/Pit"), objects.at("pit"));
    run(1);
    EXPECT_EQ(scene().find("Track/Pit"), nullptr);
    EXPECT_EQ(scene().findAllWithTag("Checkpoint"), ids({"gate"}));
}

}  // namespace
}  // namespace cr::test
