// The road's geometry: its cross-section and colours, faces that point out, and barriers
// split where the level leaves a side open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/world/RoadMesh.h"
#include "world/WorldTestKit.h"

namespace cr::worldtest {
namespace {

// On this line the distance along the road equals z and the offset across equals x, so the tests
// can compare vertices with plain numbers.
const CentreLine kStraight({{{0, 0, 0}}, {{0, 0, 100}}}, 10);
// A width of 0 takes the road's own 10. The bank passes from 12 to -6 degrees while the road bends
// and climbs, so this line serves for rules that hold on any shape, not for exact positions.
const CentreLine kBanked(
    {{{0, 0, 0}, 0, 0}, {{0, 2, 60}, 12, 12}, {{50, 4, 110}, 0, -6}, {{120, 0, 120}, 0, 0}}, 10);

// Every triangle whole, wound counter-clockwise seen from where its normals point (the
// world is left-handed), with flat normals.
void expectFacesOut(const MeshData& mesh) {
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Without this an empty mesh would pass, since the loop would have nothing to look at.
    ASSERT_FALSE(mesh.indices.empty());
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        // Checked before the vertices are read, since an index past the end would read outside the
        // vector. An ASSERT here leaves this helper but not the test that called it.
        ASSERT_LT(std::max({mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]}),
                  mesh.vertices.size());
        const MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
        const Vec3 face = cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(face.length(), 1e-6f) << "degenerate triangle " << t / 3;
        for (const MeshVertex* v : {&a, &b, &c}) {
            // The cross product points against the normal. For a floor with a = (0,0,0), b =
            // (1,0,0), c = (0,0,1), counter-clockwise from above, it is (0,-1,0) while the normal
            // is (0,1,0): a dot of -1. The limit of -0.99 allows about 8 degrees, room for quads
            // slightly twisted by a changing bank.
            EXPECT_LT(dot(face.normalized(), v->normal), -0.99f) << "triangle " << t / 3;
            EXPECT_NEAR(v->normal.length(), 1, 1e-5f);
        }
    }
}

void expectBoundsFit(const MeshData& mesh) {
    // Starts from a real vertex and not from zero, which would wrongly stretch the box of a mesh
    // lying away from the origin. The mesh must have at least one vertex.
    Vec3 low = mesh.vertices.front().position, high = low;
    for (const MeshVertex& v : mesh.vertices) {
        low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y),
               std::min(low.z, v.position.z)};
        high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y),
                std::max(high.z, v.position.z)};
    }
    // Exact, because both boxes are picked from the same stored floats with no arithmetic in
    // between.
    EXPECT_EQ(mesh.bounds.min, low);
    EXPECT_EQ(mesh.bounds.max, high);
}

TEST(RoadMesh, FramesAreSpacedEvenlyEndToEnd) {
    const std::vector<RoadFrame> rings = sampleRoad(kStraight, 2);
    // 100 m in steps of 2 m is 50 segments, and the closing frame makes 51.
    ASSERT_EQ(rings.size(), 51u);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        EXPECT_NEAR(rings[i].distance, 2.0f * static_cast<float>(i), 1e-3f);
    }
    EXPECT_EQ(rings.back().distance, kStraight.length());
    // The spacing is a wish, not a fixed step: 100 / 30 becomes three equal segments of 33.3 m,
    // never three of 30 with a short one left over.
    EXPECT_EQ(sampleRoad(kStraight, 30).size(), 4u) << "100 m in 3 segments of 33 m";
}

TEST(RoadMesh, TheSurfaceFacesOutOnBendsHillsAndBanks) {
    for (const CentreLine* line : {&kStraight, &kBanked}) {
        const MeshData mesh = roadSurface(sampleRoad(*line, 2), RoadLook{}, "road:test");
        EXPECT_EQ(mesh.name, "road:test");
        expectFacesOut(mesh);
        expectBoundsFit(mesh);
    }
}

// Across a straight road 10 m wide: skirt, kerb top and slope, asphalt, edge line, asphalt,
// centre dash, and the same mirrored; 13 quads a segment, four vertices each.
TEST(RoadMesh, TheCrossSectionHasItsKerbsLinesAndSkirts) {
    const RoadLook look;
    const MeshData mesh = roadSurface(sampleRoad(kStraight, 2), look, "road");
    // Neighbouring quads share no vertices, since each vertex carries its quad's own flat normal
    // and colour. Each quad is two triangles, hence six indices.
    ASSERT_EQ(mesh.vertices.size(), 50u * 13 * 4);
    ASSERT_EQ(mesh.indices.size(), 50u * 13 * 6);
    // Half the 10 m road is 5, then 0.2 of kerb slope and 0.6 of kerb top: 5.8. The skirts hang
    // straight down from there to -1.
    EXPECT_NEAR(mesh.bounds.min.x, -5.8f, 1e-5f);
    EXPECT_NEAR(mesh.bounds.max.x, 5.8f, 1e-5f);
    EXPECT_NEAR(mesh.bounds.min.y, -1.0f, 1e-6f);
    EXPECT_NEAR(mesh.bounds.max.y, 0.08f, 1e-6f);
    // The first segment's quads, left to right: where they lie across and their colour.
    struct Band {
        // `height` is the mean of the quad's two sides, so a kerb slope falling from 0.08 to 0 is
        // listed as 0.04.
        float left, right, height;
        Color color;
    };
    const std::vector<Band> bands = {
        {-5.8f, -5.8f, 0, look.skirt},    {-5.8f, -5.2f, 0.08f, look.kerb},
        {-5.2f, -5.0f, 0.04f, look.kerb}, {-5.0f, -4.7f, 0, look.asphalt},
        {-4.7f, -4.55f, 0, look.line},    {-4.55f, -0.075f, 0, look.asphalt},
        {-0.075f, 0.075f, 0, look.line},  {0.075f, 4.55f, 0, look.asphalt},
        {4.55f, 4.7f, 0, look.line},      {4.7f, 5.0f, 0, look.asphalt},
        {5.0f, 5.2f, 0.04f, look.kerb},   {5.2f, 5.8f, 0.08f, look.kerb},
        {5.8f, 5.8f, 0, look.skirt},
    };
    std::size_t quad = 0;
    for (const Band& band : bands) {
        const MeshVertex* v = &mesh.vertices[quad * 4];
        const std::string where = "quad " + std::to_string(quad);
        // The first two vertices span the quad from side to side; taking min and max leaves their
        // order open.
        EXPECT_NEAR(std::min(v[0].position.x, v[1].position.x), band.left, 1e-5f) << where;
        EXPECT_NEAR(std::max(v[0].position.x, v[1].position.x), band.right, 1e-5f) << where;
        EXPECT_EQ(v[0].color, band.color) << where;
        // A skirt is vertical, so its left and right are equal and the 0 listed as its height is
        // not compared.
        if (band.left != band.right) {
            EXPECT_NEAR((v[0].position.y + v[1].position.y) / 2, band.height, 1e-5f) << where;
        }
        ++quad;
    }
    ASSERT_EQ(quad, 13u);
}

TEST(RoadMesh, DashesAndKerbStripesAlternateAlongTheRoad) {
    RoadLook look;
    look.dashLength = 4;
    look.dashGap = 4;
    look.stripeLength = 2;
    // A quad has one colour, so paint can change just where two segments meet. The lengths above
    // are multiples of the 2 m segment, which puts each change on such an edge.
    const MeshData mesh = roadSurface(sampleRoad(kStraight, 2), look, "road");
    const std::size_t perSegment = 13 * 4;
    // Segment k covers 2k .. 2k + 2 m: dashes on for 0-4, off for 4-8; stripes every 2 m.
    const std::vector<std::pair<int, bool>> dashOn = {{0, true},  {1, true}, {2, false},
                                                      {3, false}, {4, true}, {7, false}};
    // Segment 4 starts at 8 m, where the 8 m pattern begins again, so its dash is on. Segment 7
    // starts at 14 m, 6 m into the pattern, and is off.
    for (auto [segment, on] : dashOn) {
        // Quad 6 of the thirteen is the centre dash and quad 1 the left kerb's top; four vertices
        // a quad turn that into an offset.
        const MeshVertex& dash = mesh.vertices[segment * perSegment + 6 * 4];
        EXPECT_EQ(dash.color, on ? look.line : look.asphalt) << "segment " << segment;
        const MeshVertex& kerb = mesh.vertices[segment * perSegment + 1 * 4];
        EXPECT_EQ(kerb.color, segment % 2 == 0 ? look.kerb : look.kerbAlternate)
            << "segment " << segment;
    }
}

TEST(RoadMesh, TextureCoordinatesRunAcrossAndAlong) {
    RoadLook look;
    look.textureLength = 5;
    const MeshData mesh = roadSurface(sampleRoad(kStraight, 2), look, "road");
    // Each starts at the opposite end of its range, so the checks below pass only if the vertices
    // really reach 0 and 1.
    float lowU = 1, highU = 0;
    for (const MeshVertex& v : mesh.vertices) {
        // On the straight road z is the distance, so v grows by 1 every 5 m and reaches 20 at the
        // end.
        EXPECT_NEAR(v.uv.y, v.position.z / 5, 1e-4f);
        lowU = std::min(lowU, v.uv.x);
        highU = std::max(highU, v.uv.x);
    }
    EXPECT_EQ(lowU, 0);
    EXPECT_NEAR(highU, 1, 1e-5f);
}

TEST(RoadMesh, TheStartIsPaintedAcrossItsSegment) {
    RoadLook look;
    look.start = 5;  // in the segment 4 to 6 m
    const MeshData mesh = roadSurface(sampleRoad(kStraight, 2), look, "road");
    const std::size_t perSegment = 13 * 4;
    // The painted segment is tested with the one before and the one after, so paint spilling over
    // either edge would show. Quad 3 is the first strip of asphalt inside the left kerb.
    for (int segment : {1, 2, 3}) {
        const MeshVertex& asphalt = mesh.vertices[segment * perSegment + 3 * 4];
        const MeshVertex& kerb = mesh.vertices[segment * perSegment + 1 * 4];
        EXPECT_EQ(asphalt.color, segment == 2 ? look.line : look.asphalt) << segment;
        EXPECT_NE(kerb.color, look.line) << "kerbs keep their stripes";
    }
}

struct Gaps {
    std::string name;
    std::vector<RoadStretch> gaps;
    // The side whose barrier is built. A gap has a side of its own, and it opens this barrier when
    // the two match or the gap is for both.
    RoadStretch::Side side;
    std::vector<std::pair<float, float>> runs;  // from, to along the road
};

void PrintTo(const Gaps& g, std::ostream* os) {
    *os << g.name;
}

class BarrierGaps : public testing::TestWithParam<Gaps> {};

TEST_P(BarrierGaps, SplitTheRunsWhereTheSideIsOpen) {
    const Gaps& c = GetParam();
    const std::vector<MeshData> runs =
        barrierRuns(sampleRoad(kStraight, 2), RoadLook{}, BarrierLook{}, c.side, c.gaps, "wall");
    // The loop indexes both lists by the same number, so their sizes must agree first. When the
    // whole side is open both are empty: no run is made, not an empty mesh.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].name, "wall" + std::to_string(i));
        EXPECT_NEAR(runs[i].bounds.min.z, c.runs[i].first, 1e-3f) << "run " << i;
        EXPECT_NEAR(runs[i].bounds.max.z, c.runs[i].second, 1e-3f) << "run " << i;
        expectFacesOut(runs[i]);
        // The wall stands outside the kerb: 5 m of asphalt, 0.8 of kerb, 0.5 to the wall.
        const float inner =
            c.side == RoadStretch::Side::Right ? runs[i].bounds.min.x : -runs[i].bounds.max.x;
        // On the left the face nearest the road is the run's largest x, about -6.3; it is negated
        // above so that both sides compare with one number.
        EXPECT_NEAR(inner, 6.3f, 1e-4f);
        EXPECT_NEAR(runs[i].bounds.max.x - runs[i].bounds.min.x, 0.4f, 1e-4f);
        EXPECT_NEAR(runs[i].bounds.max.y, 1.0f, 1e-4f);
        EXPECT_NEAR(runs[i].bounds.min.y, -0.3f, 1e-4f);
    }
}

using Side = RoadStretch::Side;
// A segment that a gap touches in part is left out whole: 32.5 to 37.5 opens the road from 32 to
// 38. Gaps may reach beyond the road, so -5 to 10 and 90 to 200 leave one run from 10 to 90.
INSTANTIATE_TEST_SUITE_P(
    Road, BarrierGaps,
    testing::Values(
        Gaps{"NoGaps", {}, Side::Left, {{0, 100}}},
        Gaps{"OneGap", {{30, 40, Side::Both}}, Side::Right, {{0, 30}, {40, 100}}},
        Gaps{"OtherSidesGap", {{30, 40, Side::Left}}, Side::Right, {{0, 100}}},
        Gaps{"ThisSidesGap", {{30, 40, Side::Left}}, Side::Left, {{0, 30}, {40, 100}}},
        Gaps{"SnapsToSegments", {{32.5f, 37.5f, Side::Both}}, Side::Left, {{0, 32}, {38, 100}}},
        Gaps{"AtBothEnds", {{-5, 10, Side::Both}, {90, 200, Side::Both}}, Side::Left, {{10, 90}}},
        Gaps{"TwoGaps",
             {{20, 30, Side::Both}, {60, 62, Side::Right}},
             Side::Right,
             {{0, 20}, {30, 60}, {62, 100}}},
        Gaps{"AllOpen", {{0, 100, Side::Both}}, Side::Right, {}}),
    [](const testing::TestParamInfo<Gaps>& info) { return info.param.name; });

TEST(RoadMesh, AColliderHoldsTheMeshsOwnTriangles) {
    const MeshData mesh = roadSurface(sampleRoad(kBanked, 2), RoadLook{}, "road");
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    colliderOf(mesh, vertices, triangles);
    ASSERT_EQ(vertices.size(), mesh.vertices.size());
    ASSERT_EQ(triangles.size(), mesh.indices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        ASSERT_EQ(vertices[i], mesh.vertices[i].position) << i;
    }
    // The order is compared as well as the content, so triangle n of the collider is triangle n of
    // the mesh, with the same winding. The cast avoids comparing signed with unsigned.
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        ASSERT_EQ(static_cast<std::uint32_t>(triangles[i]), mesh.indices[i]) << i;
    }
}

}  // namespace
}  // namespace cr::worldtest
