// The layer matrix read from content: which layers meet, and bad layer files refused with the
// file and the entry named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "SceneTestKit.h"
#include "platform/scene/CollisionLayers.h"

namespace cr::scenetest {
namespace {

using nlohmann::json;

// Runs one small layers object through parse and reads it back by name and by mask. A name's place
// in "layers" is its index, and that index is also its bit in each mask, so the order of the list
// matters. The "_comment" key is accepted here, while other underscore keys are refused in the
// next test.
TEST(CollisionLayersTest, EveryPairMeetsUnlessListedApart) {
    CollisionLayers layers = CollisionLayers::parse(
        json::parse(
            R"({"_comment": "a note", "layers": ["Default", "Sensor", "Pickup"],
                "apart": [["Sensor", "Pickup"]]})"),
        "layers.json");
    EXPECT_EQ(layers.indexOf("Default"), 0);
    EXPECT_EQ(layers.indexOf("Pickup"), 2);
    EXPECT_FALSE(layers.indexOf("pickup")) << "names match exactly";
    // Three layers are declared, so the checks keep just the low three bits and say nothing about
    // the bits above them.
    EXPECT_EQ(layers.maskOf(0) & 0b111u, 0b111u);
    // Sensor is bit 1 and Pickup bit 2. The pair under "apart" takes bit 2 out of 0b111 and leaves
    // 0b011, so Sensor still meets itself.
    EXPECT_EQ(layers.maskOf(1) & 0b111u, 0b011u) << "Sensor meets all but Pickup";
    // The pair is listed once, with Sensor first, yet it must clear a bit on both sides: Pickup
    // loses bit 1 and keeps 0b101.
    EXPECT_EQ(layers.maskOf(2) & 0b111u, 0b101u) << "and Pickup all but Sensor";

    // Without a layers file there is still one layer, and its mask has all 32 bits set, even those
    // no name stands for.
    CollisionLayers fallback;
    EXPECT_EQ(fallback.names(), std::vector<std::string>{"Default"});
    EXPECT_EQ(fallback.maskOf(0), 0xFFFFFFFFu);
}

TEST(CollisionLayersTest, ABadLayersFileIsRefusedNamingTheFileAndTheEntry) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Each row breaks one rule, so the fragment can be tied to the check meant to refuse it.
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
            // Invalid JSON in a row would throw the JSON library's own exception, which is not a
            // std::runtime_error. It would pass the catch below and fail the test instead of
            // looking like a refusal.
            CollisionLayers::parse(json::parse(c.text), "physics/layers.json");
            ADD_FAILURE() << c.text << " was taken";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("physics/layers.json: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
    }
    // "Default" plus kMaxLayers further names makes exactly one layer too many. The closing
    // brackets are added at the parse call.
    std::string many = R"({"layers": ["Default")";
    for (int i = 0; i < CollisionLayers::kMaxLayers; ++i) {
        many += ", \"L" + std::to_string(i) + "\"";
    }
    EXPECT_THROW(CollisionLayers::parse(json::parse(many + "]}"), "f"), std::runtime_error)
        << "more layers than the mask has bits";
}

// Adds nothing to SceneFixture. The scene text below holds layer names alone, so the indices
// expected, 1 for Sensor and 2 for Pickup, come from the layers the fixture loads with.
class SceneLayerTest : public SceneFixture {};

TEST_F(SceneLayerTest, AnObjectsLayerNameBecomesItsLayerAndWhatItMeets) {
    SceneLoadResult result = loadText(
        R"({"objects": [{"name": "Car", "children": [{"name": "Trigger", "layer": "Sensor"}]},
                        {"name": "Coin", "layer": "Pickup"}, {"name": "Wall"}]})");
    ASSERT_TRUE(result.scene) << result.error;
    GameObject* trigger = result.scene->find("Car/Trigger");
    GameObject* coin = result.scene->find("Coin");
    GameObject* wall = result.scene->find("Wall");
    // Stops the test here if a path was not found, before the pointers are used.
    ASSERT_TRUE(trigger && coin && wall);
    EXPECT_EQ(trigger->collisionLayer(), 1);
    EXPECT_EQ(coin->collisionLayer(), 2);
    EXPECT_EQ(wall->collisionLayer(), 0) << "no layer: Default";
    // Both sides are checked: the Sensor object lacks bit 2 and the Pickup object lacks bit 1.
    EXPECT_EQ(trigger->collisionMask() & (1u << 2), 0u);
    EXPECT_EQ(coin->collisionMask() & (1u << 1), 0u);
    EXPECT_EQ(wall->collisionMask(), 0xFFFFFFFFu);
}

// However deep in prefabs the first layer name sits, a fault of the layers file is the layers
// file's: the message starts with it.
TEST(SceneLayerFileTest, AFaultOfTheLayersFileMetInAPrefabNamesTheLayersFileFirst) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's folder.
    // remove_all then clears whatever an earlier process with the same id left behind.
    const fs::path root = fs::temp_directory_path() / ("cr-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "physics");
    fs::create_directories(root / "prefabs");
    std::ofstream(root / "prefabs" / "coin.json") << R"({"name": "Coin", "layer": "Pickup"})";
    std::string deep;
    // The 200 brackets are never closed, so the text is also bad syntax. Expecting the depth
    // message means the depth limit has to stop the reading before the missing brackets are
    // noticed.
    for (int i = 0; i < 200; ++i) {
        deep += "[";
    }
    struct Case {
        const char* name;
        std::string layers;
        std::string says;
    };
    const Case cases[] = {
        {"not valid JSON", R"({"layers": ["Default",]})", "not valid JSON"},
        {"unknown key", R"({"layers": ["Default", "Pickup"], "lights": 1})",
         "unknown key \"lights\""},
        {"number out of range", R"({"layers": ["Default", "Pickup"], "_n": 1e999})",
         "a number out of range"},
        {"nested too deep", R"({"layers": ["Default", "Pickup"], "_n": )" + deep + "}",
         "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the stream empties the file, so each row replaces the one before. The temporary
        // stream closes at the end of the statement, which puts the text on disk before the loader
        // is made.
        std::ofstream(root / "physics" / "layers.json") << c.layers;
        Log log(false);
        Engine engine(log);
        ComponentRegistry registry = testRegistry();
        SceneLoader loader(registry, root);
        // The scene and the prefab are sound. The layers file is needed because coin.json, two
        // steps down, names the layer "Pickup".
        SceneLoadResult result = loader.loadText(
            engine,
            R"({"objects": [{"name": "Shelf", "children": [{"prefab": "prefabs/coin.json"}]}]})",
            "scenes/shop.json", "Shop", 0);
        EXPECT_EQ(result.scene, nullptr);
        // rfind from position 0 can match at the very start alone, so this tests that the message
        // begins with the layers file and not with the scene or the prefab.
        EXPECT_EQ(result.error.rfind("physics/layers.json: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
        engine.shutdown();
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace cr::scenetest
