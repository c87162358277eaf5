// Terrain: heights from its fields, a mesh and a collider of the same triangles, and a road
// laid into it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/world/HeightGrid.h"
#include "platform/world/Terrain.h"
#include "world/WorldTestKit.h"

namespace cr::worldtest {
namespace {

// Needs no registration of its own: Terrain and Road come with the platform components that
// WorldTest registers.
class TerrainTest : public WorldTest {};

// 100 m square in 5 m cells, centred on its object at (10, 0, 20), one hill in the middle.
const char* kHill = R"({"objects": [{"name": "Ground", "position": [10, 0, 20], "components": [
    {"type": "Terrain", "size": [100, 100], "cellSize": 5, "height": 1,
     "hills": [[0, 0, 20, 10], {"position": [30, 30], "radius": 10, "height": -4}],
     "roughness": 0.8, "roughnessSize": 12, "seed": 7}]}]})";

TEST_F(TerrainTest, ShapesItsGroundFromItsFields) {
    ASSERT_EQ(load(kHill), "");
    const GameObject* made = object("Ground/Terrain");
    ASSERT_NE(made, nullptr);
    // The grid is centred on its object but starts at a corner: 10 - 50 = -40 and 20 - 50 = -30.
    // The base height of 1 is in the samples, so y stays 0.
    expectNear(made->transform().position(), {-40, 0, -30}, 1e-5f, "the grid's first sample");
    const TerrainCollider* collider = made->getComponent<TerrainCollider>();
    ASSERT_NE(collider, nullptr);
    // 100 m in 5 m cells is 20 cells, and 20 cells need 21 samples to close the last one.
    EXPECT_EQ(collider->columns(), 21);
    EXPECT_EQ(collider->rows(), 21);
    EXPECT_EQ(collider->size(), (Vec3{100, 1, 100}));

    // Takes world positions, while the hills are placed relative to the object. The hilltop is
    // therefore asked for at (10, 20), where the height is 1 + 10 = 11.
    const Ground ground = object("Ground")->getComponent<Terrain>()->ground();
    // The hill's top and the hollow's bottom, within the roughness; a corner is the base.
    EXPECT_NEAR(ground.heightAt({10, 0, 20}), 11, 0.8f);
    // The hollow at [30, 30] lies at (40, 50) in the world: 1 - 4 = -3. The big hill is some 42 m
    // away with a radius of 20 m, so it adds nothing here.
    EXPECT_NEAR(ground.heightAt({40, 0, 50}), -3, 0.8f);
    EXPECT_NEAR(ground.heightAt({-40, 0, -30}), 1, 0.8f);
    // The check above would also pass on perfectly smooth ground; this one shows that the
    // roughness has an effect.
    EXPECT_NE(ground.heightAt({-40, 0, -30}), 1) << "rough";
}

// A ramp up the columns at a chosen angle: its colour and alpha (the steep texture's share)
// follow the slope, flat ground keeping alpha 1, past steepFrom + 10 degrees alpha 0.
TEST(GroundLookTest, SlopesBlendTheirColourAndAlphaByAngle) {
    struct Case {
        float degrees;
        // How far the look has gone from flat to steep. The blend runs from 35 to 45 degrees, so
        // 30 gives 0, 40 gives (40 - 35) / 10 = 0.5 and 50 is held at 1.
        float steepShare;
    };
    const Case cases[] = {{0, 0}, {30, 0}, {40, 0.5f}, {50, 1}};
    GroundLook look;
    // Pure green for flat and pure red for slopes, so the red channel reads directly as the steep
    // share and green as the rest.
    look.color = {0, 1, 0, 1};
    look.slopeColor = {1, 0, 0, 1};
    look.steepFrom = 35;
    for (const Case& c : cases) {
        HeightGrid grid;
        grid.columns = 5;
        grid.rows = 5;
        grid.cellSize = 2;
        // The samples need their room before at() writes to them: 5 x 5 = 25.
        grid.heights.resize(25);
        for (int r = 0; r < 5; ++r) {
            for (int col = 0; col < 5; ++col) {
                // Height is distance along the columns times the tangent; at 40 degrees column 1
                // stands about 1.68 m up. Each row is the same, so the slope has one direction
                // only.
                grid.at(col, r) = static_cast<float>(col) * 2 * std::tan(c.degrees * kDegToRad);
            }
        }
        const MeshData mesh = groundMesh(grid, look, "ramp");
        // 12 = 2 * 5 + 2, the centre sample, which has neighbours on every side to take a slope
        // from.
        const Color middle = mesh.vertices[12].color;  // away from the edges
        EXPECT_NEAR(middle.r, c.steepShare, 1e-3f) << c.degrees << " degrees";
        EXPECT_NEAR(middle.g, 1 - c.steepShare, 1e-3f) << c.degrees << " degrees";
        // Both colours have alpha 1, so a lower value here comes from the slope and not from
        // mixing the colours.
        EXPECT_NEAR(middle.a, 1 - c.steepShare, 1e-3f) << c.degrees << " degrees";
    }
}

TEST_F(TerrainTest, TheSameSeedGivesTheSameGround) {
    ASSERT_EQ(load(kHill), "");
    // A copy, not a reference, since the next load replaces the scene that owns the collider.
    const std::vector<float> first =
        object("Ground/Terrain")->getComponent<TerrainCollider>()->heights();
    ASSERT_EQ(load(kHill), "");
    // Compared exactly: the same seed must repeat every height, not merely come close.
    EXPECT_EQ(object("Ground/Terrain")->getComponent<TerrainCollider>()->heights(), first);
}

TEST_F(TerrainTest, TheMeshHoldsTheCollidersHeights) {
    ASSERT_EQ(load(kHill), "");
    const GameObject* made = object("Ground/Terrain");
    const MeshRef& mesh = made->getComponent<MeshRenderer>()->madeMesh();
    const TerrainCollider* collider = made->getComponent<TerrainCollider>();
    ASSERT_NE(mesh, nullptr);
    // Checked first, because the loop indexes both arrays as a full grid of 21 x 21 = 441 samples.
    ASSERT_EQ(mesh->vertices.size(), collider->heights().size());
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 21; ++c) {
            // Samples lie row by row: columns run along x and rows along z.
            const MeshVertex& v = mesh->vertices[static_cast<std::size_t>(r * 21 + c)];
            // Vertices are measured from the grid's first sample, so column 0 is at x = 0 although
            // the object stands at -40 in the world.
            ASSERT_EQ(v.position, (Vec3{c * 5.0f, collider->heights()[r * 21 + c], r * 5.0f}));
        }
    }
    // 20 x 20 cells, two triangles in each, three indices to a triangle: 2400.
    EXPECT_EQ(mesh->indices.size(), 20u * 20 * 6);
}

// Between samples, a ray meets the collider where the drawn triangles are.
TEST_F(TerrainTest, RaysMeetTheGroundWhereItIsDrawn) {
    ASSERT_EQ(load(kHill), "");
    steps(1);
    const Ground ground = object("Ground")->getComponent<Terrain>()->ground();
    // World x and z, with z held in the Vec2's y. The points lie off the samples; the last two sit
    // in diagonally opposite cells that meet at the sample (15, 15), and another is half a metre
    // inside the first corner.
    const std::vector<Vec2> points = {{1.2f, 3.9f},   {13.7f, 18.1f},   {-22.4f, 41.3f},
                                      {31, 49.9f},    {-39.5f, -29.5f}, {5.5f, 24.5f},
                                      {14.9f, 15.1f}, {15.1f, 14.9f}};
    for (Vec2 p : points) {
        const auto hit = physics.raycast({p.x, 50, p.y}, {0, -1, 0}, 100);
        ASSERT_TRUE(hit.has_value()) << p.x << ", " << p.y;
        EXPECT_EQ(hit->gameObject().name(), "Terrain");
        // Four uneven corners can be split into triangles along either diagonal, or blended
        // smoothly, with different heights in between. A 2 mm tolerance holds only if heightAt and
        // the collider use the same surface.
        EXPECT_NEAR(hit->point.y, ground.heightAt({p.x, 0, p.y}), 2e-3f) << p.x << ", " << p.y;
    }
}

TEST_F(TerrainTest, TheGroundLiesJustBelowTheRoad) {
    ASSERT_EQ(load(R"({"objects": [
        {"name": "Road", "position": [0, 3, 0], "components": [{"type": "Road",
            "points": [[0, 0, -60], [0, 0, 0], [0, 2, 60]], "barriers": false}]},
        {"name": "Ground", "components": [{"type": "Terrain", "size": [200, 200],
            "cellSize": 2, "road": "#Road", "roadDepth": 0.2, "shoulder": 10}]}]})"),
              "");
    const Ground ground = object("Ground")->getComponent<Terrain>()->ground();
    const Road* road = object("Road")->getComponent<Road>();
    const CentreLine line = road->line();
    // Stays 10 m clear of both ends. Steps of 13 m do not match the 2 m cells, so the checks fall
    // at varying places between samples.
    for (float at = 10; at < line.length() - 10; at += 13) {
        const RoadFrame frame = line.frameAt(at);
        // The centre line is in the road object's space, so the object's 3 m is added to reach the
        // world.
        const Vec3 centre = frame.position + Vec3{0, 3, 0};
        EXPECT_NEAR(ground.heightAt(centre), centre.y - 0.2f, 0.02f) << at;
        // Out to the kerb, a cell beyond and more: still the road's bed.
        EXPECT_NEAR(ground.heightAt(centre + frame.right * 7), centre.y - 0.2f, 0.05f) << at;
        // Past the shoulder, the ground's own height.
        EXPECT_EQ(ground.heightAt(centre + Vec3{30, 0, 0}), 0) << at;
    }
    // The road ends at z = 60 and its shoulder reaches 10 m, so 30 m beyond the end the ground is
    // back to its own height.
    EXPECT_EQ(ground.heightAt({0, 0, 90}), 0) << "past the road's end";
}

// Laying a long road with a wide shoulder into fine cells would stall the load.
TEST_F(TerrainTest, ARoadTooCostlyToLayIsRefused) {
    // Each part is within its own limit: 1000 / 2 = 500 cells a side is under 512, and 980 / 0.5 =
    // 1960 segments is under 20000. Only together with a 400 m shoulder do they cost too much.
    const std::string error = errorOf(R"({"objects": [
        {"name": "Road", "components": [{"type": "Road", "points": [[0, 0, -490], [0, 0, 490]],
            "segmentLength": 0.5}]},
        {"name": "Ground", "components": [{"type": "Terrain", "size": [1000, 1000],
            "cellSize": 2, "road": "#Road", "shoulder": 400}]}]})");
    // The whole message is compared, so any change of wording shows up here.
    EXPECT_EQ(error,
              "scenes/world.json: object \"Ground\": component \"Terrain\": field \"road\": "
              "laying the road into cells of 2.000000 m looks at more than 30 million samples: "
              "make the cells bigger or the shoulder narrower");
}

struct BadTerrain {
    std::string name;
    // Goes straight after the "type" key and its comma, so it must start with a key and have no
    // comma at its end.
    std::string fields;
    // Must follow the component's name in the error directly, so it starts at the word "field".
    std::string says;
};

// Gives GoogleTest the case's name to print in place of the struct's bytes.
void PrintTo(const BadTerrain& b, std::ostream* os) {
    *os << b.name;
}

class BadTerrains : public WorldTest, public testing::WithParamInterface<BadTerrain> {};

TEST_P(BadTerrains, NameTheFileObjectComponentAndField) {
    const std::string error = errorOf(R"({"objects": [{"name": "Ground", "components": [
        {"type": "Terrain", )" + GetParam().fields +
                                      "}]}]}");
    const std::string where = "scenes/world.json: object \"Ground\": component \"Terrain\": ";
    EXPECT_NE(error.find(where + GetParam().says), std::string::npos) << error;
}

// TooManyCells comes from 4000 / 2 = 2000 cells on one side. TooManyHills calls a lambda on the
// spot, because its list is built at run time and has to become a single string in the table.
INSTANTIATE_TEST_SUITE_P(
    Content, BadTerrains,
    testing::Values(
        BadTerrain{"TinyCells", R"("cellSize": 0.1)",
                   "field \"cellSize\": must lie between 0.5 and 100 m"},
        BadTerrain{"TooManyCells", R"("size": [4000, 100], "cellSize": 2)",
                   "field \"size\": more than 512 cells a side"},
        BadTerrain{"NoSize", R"("size": [0, 100])", "field \"size\": must be above 0"},
        BadTerrain{"FlatHill", R"("hills": [[0, 0, 0, 5]])",
                   "field \"hills\": item 0: the radius must be above 0"},
        BadTerrain{"HillWithoutAPlace", R"("hills": [{"radius": 5}])",
                   "field \"hills\" (list of hill): item 0: a hill needs a \"position\" [x, z]"},
        BadTerrain{"RoadThatIsNot", R"("road": "#Nowhere")",
                   "field \"road\" (component reference): no object at \"#Nowhere\""},
        BadTerrain{"TooManyHills",
                   [] {
                       std::string hills;
                       for (int i = 0; i < 300; ++i) {
                           // Each hill is valid by itself, with a radius of 5 and a height of 1,
                           // so only the count of 300 can be refused.
                           hills += (i > 0 ? ", " : "") + std::string("[0, 0, 5, 1]");
                       }
                       return R"("hills": [)" + hills + "]";
                   }(),
                   "field \"hills\": at most 256 hills, not 300"},
        BadTerrain{"FineRoughness", R"("roughness": 2, "roughnessSize": 0.001)",
                   "field \"roughnessSize\": must lie between 1 and 10000 m"},
        BadTerrain{"NoTexture", R"("textureSize": -1)", "field \"textureSize\": must be above 0"}),
    [](const testing::TestParamInfo<BadTerrain>& info) { return info.param.name; });

}  // namespace
}  // namespace cr::worldtest
