// A terrain from a scene file: its grid makes ground, or the load fails naming the file, the
// object, the component and the field, rather than leaving the level without a floor.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace cr {
namespace {

// Loads a one-object scene from text, with the terrain's fields supplied by each test. Member
// order matters: engine_ is built from log_ and loader_ from registry_, so each is declared after
// what it takes.
class TerrainSceneFile : public ::testing::Test {
protected:
    TerrainSceneFile() { registerPhysicsComponents(registry_); }
    // Runs in the destructor body, while the log, the registry and the loader still exist.
    ~TerrainSceneFile() override { engine_.shutdown(); }

    // The fields are pasted right after the type's value, so the text must be empty or start with
    // a comma, as in ', "columns": 3'. The path given here is the one the expected errors begin
    // with.
    SceneLoadResult load(const std::string& fields) {
        return loader_.loadText(engine_,
                                R"({"objects": [{"name": "Ground", "components": [
                                    {"type": "TerrainCollider")" +
                                    fields + "}]}]}",
                                "scenes/hills.json", "Hills", 0);
    }

    Log log_{false};
    Engine engine_{log_};
    ComponentRegistry registry_;
    SceneLoader loader_{registry_, {}};
};

// 3 columns by 2 rows need 6 heights, which is what the text gives.
TEST_F(TerrainSceneFile, AGridWithOneHeightPerSampleLoads) {
    SceneLoadResult result =
        load(R"(, "columns": 3, "rows": 2, "heights": [0, 1, 2, 3, 4, 5], "size": [30, 2, 10])");
    ASSERT_TRUE(result.scene) << result.error;
    const auto* terrain = result.scene->find("Ground")->getComponent<TerrainCollider>();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->columns(), 3);
    EXPECT_EQ(terrain->rows(), 2);
    EXPECT_EQ(terrain->heights().size(), 6u);
}

TEST_F(TerrainSceneFile, AGridThatCannotMakeGroundIsALoadErrorNamingTheField) {
    struct Case {
        const char* what;
        const char* fields;
        std::string error;
    };
    // The part shared by all the expected errors; each case adds the field and the reason.
    const std::string where =
        "scenes/hills.json: object \"Ground\": component \"TerrainCollider\": field ";
    // The 65536 x 65536 case expects the full product, 4294967296, which 32 bits cannot hold, so
    // the loader has to multiply in a wider type. The one-column and no-rows cases give as many
    // heights as their product asks for (4 and 0), so just the minimum of 2 can reject them. With
    // no grid at all both sizes are missing, and columns is the one named.
    const Case cases[] = {
        {"more heights than samples", R"(, "columns": 2, "rows": 2, "heights": [0, 0, 0, 0, 1])",
         where + "\"heights\": has 5 samples where columns x rows makes 2 x 2 = 4"},
        {"fewer heights than samples", R"(, "columns": 3, "rows": 3, "heights": [0, 1])",
         where + "\"heights\": has 2 samples where columns x rows makes 3 x 3 = 9"},
        {"a product past an int", R"(, "columns": 65536, "rows": 65536, "heights": [0, 0, 0, 0])",
         where +
             "\"heights\": has 4 samples where columns x rows makes 65536 x 65536 = 4294967296"},
        {"one column", R"(, "columns": 1, "rows": 4, "heights": [0, 0, 0, 0])",
         where + "\"columns\": a terrain needs at least 2, not 1"},
        {"no rows", R"(, "columns": 2, "rows": 0, "heights": [])",
         where + "\"rows\": a terrain needs at least 2, not 0"},
        {"no grid at all", "", where + "\"columns\": a terrain needs at least 2, not 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases load into the same engine. The whole message is compared, so a change of
        // wording in the loader breaks this test.
        SceneLoadResult result = load(c.fields);
        EXPECT_EQ(result.scene, nullptr);
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace
}  // namespace cr
