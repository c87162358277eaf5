// Props: prefabs put down one by one, in rows along the road and scattered clear of it, on
// the ground, and drawn as one instanced batch per mesh and material.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/world/Props.h"
#include "world/WorldTestKit.h"

namespace cr::worldtest {
namespace {

class PropsTest : public WorldTest {
protected:
    // Builds a straight 200 m road along z at x = 0, a terrain with one hill, and a Props object
    // that refers to both. `placements` goes inside the list's brackets, so it may hold several
    // objects parted by commas; `extra` follows the last scene object and must begin with its own
    // comma. An empty result means the scene loaded.
    std::string loadWith(const std::string& placements, const std::string& extra = "") {
        return load(R"({"objects": [
            {"name": "Road", "components": [{"type": "Road", "points": [[0, 0, 0], [0, 0, 200]],
                "barriers": false}]},
            {"name": "Ground", "components": [{"type": "Terrain", "size": [300, 300],
                "cellSize": 5, "hills": [[60, 100, 30, 6]], "road": "#Road"}]},
            {"name": "Props", "position": [0, 0, 0], "components": [{"type": "Props",
                "terrain": "#Ground", "road": "#Road", "placements": [)" +
                    placements + "]}]}" + extra + "]}");
    }
    // The placed copies are direct children of the Props object, in the order of their placements,
    // and the tests index them on that basis. The list is fetched anew on each call, so after a
    // second load it is the new scene's.
    std::vector<GameObject*> props() { return object("Props")->children(); }
    // Expected heights are asked of the terrain itself, so the tests stay true wherever the hill
    // or the road shapes the ground.
    float groundAt(Vec3 p) {
        return object("Ground")->getComponent<Terrain>()->ground().heightAt(p);
    }
};

TEST_F(PropsTest, OneStandsOnTheGroundWhereItIsPut) {
    ASSERT_EQ(loadWith(R"({"prefab": "prefabs/tree.json", "position": [60, 0.5, 100],
                           "yaw": 90, "scale": 2, "name": "BigTree"},
                          {"prefab": "prefabs/tree.json", "position": [-50, 0, 20]})"),
              "");
    ASSERT_EQ(props().size(), 2u);
    const GameObject* big = props()[0];
    EXPECT_EQ(big->name(), "BigTree");
    EXPECT_EQ(props()[1]->name(), "Tree") << "the prefab's own name";
    // The y in a placement is an offset from the ground, not a world height: 0.5 puts the tree
    // half a metre above the terrain at x 60, z 100.
    EXPECT_NEAR(big->transform().position().y, groundAt({60, 0, 100}) + 0.5f, 1e-4f);
    EXPECT_GT(big->transform().position().y, 6) << "on the hill's top";
    // A single number scales the three axes alike. The crown check below builds on it: 7 m above
    // the tree's origin at scale 2 is 3.5 m in the prefab.
    EXPECT_EQ(big->transform().localScale(), (Vec3{2, 2, 2}));
    expectNear(big->transform().forward(), {1, 0, 0}, 1e-5f, "turned 90 degrees");
    // Children keep their own pose inside the copy.
    expectNear(big->findChild("Crown")->transform().position(),
               big->transform().position() + Vec3{0, 7, 0}, 1e-4f, "crown");
}

TEST_F(PropsTest, RowsRunAlongTheRoadOnBothSides) {
    ASSERT_EQ(loadWith(R"({"prefab": "prefabs/tree.json", "along": [20, 60], "every": 10,
                           "across": 12, "bothSides": true})"),
              "");
    // Both ends of the range count: 20, 30, 40, 50 and 60 make five steps, and two sides make ten
    // props.
    ASSERT_EQ(props().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const Vec3 at = props()[i]->transform().position();
        // Props come in pairs per step, right side first. Integer division turns the index into
        // the step: 0 and 1 stand at 20 m, and 9 stands on the left at 20 + 10 * 4 = 60 m.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float along = 20 + 10 * static_cast<float>(i / 2);
        expectNear(at, {12 * side, groundAt(at), along}, 1e-3f, "prop " + std::to_string(i));
        // The left row is turned round to face -z, so each row faces along the road in its own
        // direction.
        expectNear(props()[i]->transform().forward(), {0, 0, side}, 1e-4f, "faces along");
    }
}

TEST_F(PropsTest, ScatteredPropsStayInTheAreaAndClearOfTheRoad) {
    const std::string scatter = R"({"prefab": "prefabs/tree.json", "scatter": 60,
        "area": [-40, 0, 40, 200], "clear": 6, "seed": 3, "scale": [0.5, 1.5]})";
    ASSERT_EQ(loadWith(scatter), "");
    // The strip around the road takes up part of the area, yet the full 60 are placed: spots
    // refused there do not lower the count.
    ASSERT_EQ(props().size(), 60u);
    std::vector<Vec3> first;
    for (const GameObject* prop : props()) {
        const Vec3 at = prop->transform().position();
        EXPECT_GE(at.x, -40);
        EXPECT_LE(at.x, 40);
        EXPECT_GE(at.z, 0);
        EXPECT_LE(at.z, 200);
        // The road runs along x = 0 for the area's whole length, so |x| is the distance to its
        // centre line. Half the 10 m width plus 6 m clear leaves nothing nearer than 11 m.
        EXPECT_GE(std::abs(at.x), 5 + 6) << "6 m clear of the asphalt's edge";
        EXPECT_NEAR(at.y, groundAt(at), 1e-4f);
        const float size = prop->transform().localScale().x;
        EXPECT_GE(size, 0.5f);
        EXPECT_LE(size, 1.5f);
        // Positions are kept by value, because the second load puts new objects in place of these.
        first.push_back(at);
    }
    ASSERT_EQ(loadWith(scatter), "");
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Exact equality: the same seed has to repeat each place to the last bit, or a scattered
        // scene would change from one load to the next.
        EXPECT_EQ(props()[i]->transform().position(), first[i]) << "the seed's own places";
    }
}

TEST_F(PropsTest, CopiesOfOnePrefabDrawAsOneInstancedBatchPerPart) {
    // From 0 to 190 in steps of 10 is 20 steps, and two sides make 40 trees. The camera's far
    // plane at 2000 m lies well beyond the last of them, so distance does not remove any from the
    // batches.
    ASSERT_EQ(loadWith(R"({"prefab": "prefabs/tree.json", "along": [0, 190], "every": 10,
                           "across": 9, "bothSides": true})",
                       R"(, {"name": "Eye", "position": [0, 80, -60], "rotation": [40, 0, 0],
                            "components": [{"type": "Camera", "farClipPlane": 2000}]})"),
              "");
    // The batches exist once a tick has drawn the scene, so this must come before lastFrame() is
    // read.
    engine.tick(1.0f / 60);
    const RenderFrame& frame = render.lastFrame();
    ASSERT_EQ(frame.passes.size(), 1u);
    // These count batches, not trees. Forty trees have to share one cylinder batch and one cone
    // batch; batches of other meshes, such as the ground, are passed over.
    int trunks = 0, crowns = 0;
    for (const DrawBatch& batch : frame.passes[0].opaque) {
        if (batch.mesh->name == "cylinder") {
            ++trunks;
            EXPECT_EQ(batch.instances.size(), 40u);
        }
        if (batch.mesh->name == "cone") {
            ++crowns;
            EXPECT_EQ(batch.instances.size(), 40u);
        }
    }
    EXPECT_EQ(trunks, 1);
    EXPECT_EQ(crowns, 1);
}

TEST_F(PropsTest, ARowOfMoreThan2000PropsIsRefused) {
    // One prop a metre over 9000 m would make 9001. The road is 200 m long, but it is the count
    // that gets reported.
    EXPECT_EQ(loadWith(R"({"prefab": "prefabs/tree.json", "along": [0, 9000], "every": 1})"),
              "scenes/world.json: object \"Props\": component \"Props\": field \"placements\": "
              "item 0: key \"every\": a row of more than 2000 props");
}

struct BadProps {
    std::string name;
    // One JSON object, pasted in as the single item of the list, which is why the messages speak
    // of "item 0".
    std::string placement;
    // The text expected directly after the component's name; it may stop before the message does.
    std::string says;
};

void PrintTo(const BadProps& b, std::ostream* os) {
    *os << b.name;
}

class BadPlacements : public WorldTest, public testing::WithParamInterface<BadProps> {};

TEST_P(BadPlacements, NameTheFileObjectComponentAndField) {
    // This Props object has neither road nor terrain, and the case of a row without a road depends
    // on that.
    const std::string error = errorOf(R"({"objects": [{"name": "Props", "components": [
        {"type": "Props", "placements": [)" +
                                      GetParam().placement + "]}]}]}");
    const std::string where = "scenes/world.json: object \"Props\": component \"Props\": ";
    // Joining the two parts before the search makes the reason follow the location with nothing
    // between. Being a search, it lets a case leave the end open, as the missing prefab does after
    // the file name.
    EXPECT_NE(error.find(where + GetParam().says), std::string::npos) << error;
}

// The messages take two forms. Those with "(list of prop placement)" concern which keys are
// present: one missing, one too many or one unknown. Those without it concern a value or something
// it relies on: a prefab that is not there, a road not set, a number out of range. A new case has
// to expect the right form.
INSTANTIATE_TEST_SUITE_P(
    Content, BadPlacements,
    testing::Values(
        BadProps{"NoPrefab", R"({"position": [0, 0, 0]})",
                 "field \"placements\" (list of prop placement): item 0: a placement needs a "
                 "\"prefab\""},
        BadProps{"MissingPrefab", R"({"prefab": "prefabs/elm.json", "position": [0, 0, 0]})",
                 "field \"placements\": item 0: key \"prefab\": \"prefabs/elm.json\""},
        BadProps{
            "TwoKinds",
            R"({"prefab": "prefabs/tree.json", "along": [0, 9], "scatter": 3, "area": [0, 0, 1, 1]})",
            "field \"placements\" (list of prop placement): item 0: a placement takes one of "
            "\"position\", \"along\" or \"scatter\""},
        BadProps{"AlongWithoutARoad", R"({"prefab": "prefabs/tree.json", "along": [0, 50]})",
                 "field \"placements\": item 0: a placement along the road needs the field "
                 "\"road\""},
        BadProps{"ScatterWithoutArea", R"({"prefab": "prefabs/tree.json", "scatter": 5})",
                 "field \"placements\" (list of prop placement): item 0: a scatter needs an "
                 "\"area\" [x0, z0, x1, z1]"},
        BadProps{"EmptyArea",
                 R"({"prefab": "prefabs/tree.json", "scatter": 5, "area": [10, 0, 0, 10]})",
                 "field \"placements\": item 0: key \"area\": [x0, z0, x1, z1] with x0 below x1"},
        BadProps{"TooMany",
                 R"({"prefab": "prefabs/tree.json", "scatter": 5000, "area": [0, 0, 9, 9]})",
                 "field \"placements\": item 0: key \"scatter\": from 1 to 2000 props, not 5000"},
        BadProps{"ZeroScale",
                 R"({"prefab": "prefabs/tree.json", "position": [0, 0, 0], "scale": 0})",
                 "field \"placements\": item 0: key \"scale\": a size above 0"},
        BadProps{
            "FarClear",
            R"({"prefab": "prefabs/tree.json", "scatter": 5, "area": [0, 0, 9, 9], "clear": 500})",
            "field \"placements\": item 0: key \"clear\": from 0 to 100 m"},
        BadProps{"Misspelt", R"({"prefab": "prefabs/tree.json", "postion": [0, 0, 0]})",
                 "field \"placements\" (list of prop placement): item 0: unknown key \"postion\""}),
    [](const testing::TestParamInfo<BadProps>& info) { return info.param.name; });

}  // namespace
}  // namespace cr::worldtest
