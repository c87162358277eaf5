// The layer matrix read from content: which layers meet, and bad layer files refused with the
// file and the entry named.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SceneTestKit.h"
#include "platform/scene/CollisionLayers.h"

namespace cr::scenetest {
namespace {

using nlohmann::json;

TEST(CollisionLayersTest, EveryPairMeetsUnlessListedApart) {
    CollisionLayers layers = CollisionLayers::parse(
        json::parse(
            R"({"_comment": "a note", "layers": ["Default", "Sensor", "Pickup"],
                "apart": [["Sensor", "Pickup"]]})"),
        "layers.json");
    EXPECT_EQ(layers.indexOf("Default"), 0);
    EXPECT_EQ(layers.indexOf("Pickup"), 2);
    EXPECT_FALSE(layers.indexOf("pickup")) << "names match exactly";
    EXPECT_EQ(layers.maskOf(0) & 0b111u, 0b111u);
    EXPECT_EQ(layers.maskOf(1) & 0b111u, 0b011u) << "Sensor meets all but Pickup";
    EXPECT_EQ(layers.maskOf(2) & 0b111u, 0b101u) << "and Pickup all but Sensor";

    CollisionLayers fallback;
    EXPECT_EQ(fallback.names(), std::vector<std::string>{"Default"});
    EXPECT_EQ(fallback.maskOf(0), 0xFFFFFFFFu);
}

TEST(CollisionLayersTest, ABadLayersFileIsRefusedNamingTheFileAndTheEntry) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    for (const Case& c : {
             Case{R"([])", "needs a \"layers\" list"},
             Case{R"({"layers": "Default"})", "needs a \"layers\" list"},
             Case{R"({"layers": ["Default"], "pairs": []})", "unknown key \"pairs\""},
             Case{R"({"layers": ["Default"], "_about": ""})", "unknown key \"_about\""},
             Case{R"({"layers": ["Default", ""]})", "non-empty name"},
             Case{R"({"layers": ["Default", "A", "A"]})", "\"A\" is named twice"},
             Case{R"({"layers": ["A", "Default"]})", "the first layer is \"Default\""},
             Case{R"({"layers": ["Default"], "apart": {}})", "\"apart\" must be a list"},
             Case{R"({"layers": ["Default", "A"], "apart": [["A"]]})", "pair of layer names"},
             Case{R"({"layers": ["Default", "A"], "apart": [["A", "B"]]})", "unknown layer \"B\""},
         }) {
        try {
            CollisionLayers::parse(json::parse(c.text), "physics/layers.json");
            ADD_FAILURE() << c.text << " was taken";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("physics/layers.json: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
    }
    std::string many = R"({"layers": ["Default")";
    for (int i = 0; i < CollisionLayers::kMaxLayers; ++i) {
        many += ", \"L" + std::to_string(i) + "\"";
    }
    EXPECT_THROW(CollisionLayers::parse(json::parse(many + "]}"), "f"), std::runtime_error)
        << "more layers than the mask has bits";
}

class SceneLayerTest : public SceneFixture {};

TEST_F(SceneLayerTest, AnObjectsLayerNameBecomesItsLayerAndWhatItMeets) {
    SceneLoadResult result = loadText(
        R"({"objects": [{"name": "Car", "children": [{"name": "Trigger", "layer": "Sensor"}]},
                        {"name": "Coin", "layer": "Pickup"}, {"name": "Wall"}]})");
    ASSERT_TRUE(result.scene) << result.error;
    GameObject* trigger = result.scene->find("Car/Trigger");
    GameObject* coin = result.scene->find("Coin");
    GameObject* wall = result.scene->find("Wall");
    ASSERT_TRUE(trigger && coin && wall);
    EXPECT_EQ(trigger->collisionLayer(), 1);
    EXPECT_EQ(coin->collisionLayer(), 2);
    EXPECT_EQ(wall->collisionLayer(), 0) << "no layer: Default";
    EXPECT_EQ(trigger->collisionMask() & (1u << 2), 0u);
    EXPECT_EQ(coin->collisionMask() & (1u << 1), 0u);
    EXPECT_EQ(wall->collisionMask(), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace cr::scenetest
