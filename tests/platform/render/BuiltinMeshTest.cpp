// The built-in shapes: sizes as documented, whole triangles, normals out of the shape and
// triangles wound counter-clockwise seen from outside.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/MeshLibrary.h"

namespace cr {
namespace {

// What one built-in mesh is expected to be; each value becomes a test of its own.
struct Shape {
    std::string name;
    std::size_t triangles;
    Vec3 min, max;
    Vec3 inside;  // a point the normals point away from
    bool flat;    // every triangle's normals equal its face normal
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Shape's namespace.
// Failures then print the shape's name instead of its bytes.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

class BuiltinMeshTest : public testing::TestWithParam<Shape> {};

void expectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Checks the counts and bounds first, then each vertex, then each triangle. The early checks are
// ASSERTs where later lines would otherwise read through a null mesh or past the end of the
// indices.
TEST_P(BuiltinMeshTest, HasItsSizeAndFacesOutwards) {
    const Shape& shape = GetParam();
    MeshRef mesh = builtinMesh(shape.name);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, shape.name);
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    EXPECT_EQ(mesh->indices.size() / 3, shape.triangles);
    expectNear(mesh->bounds.min, shape.min, "bounds min");
    expectNear(mesh->bounds.max, shape.max, "bounds max");

    // Starts from the first vertex and widens, so the mesh must have at least one.
    Vec3 low = mesh->vertices.front().position, high = low;
    for (const MeshVertex& v : mesh->vertices) {
        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f);
        // The vector from the inside point to the vertex must lean the same way as the normal. On
        // the plane, with the inside point at y -1 and a normal straight up, the product is 1.
        EXPECT_GT(dot(v.normal, v.position - shape.inside), 0.0f) << "inward normal";
        EXPECT_EQ(v.color, Color{});
        EXPECT_TRUE(v.uv.x >= 0 && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1);
        low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y),
               std::min(low.z, v.position.z)};
        high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y),
                std::max(high.z, v.position.z)};
    }
    // Compared exactly, without a tolerance: the stored bounds must be the very minimum and
    // maximum of the vertices.
    EXPECT_EQ(mesh->bounds.min, low);
    EXPECT_EQ(mesh->bounds.max, high);

    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        ASSERT_LT(mesh->indices[t + 2], mesh->vertices.size());
        const MeshVertex& a = mesh->vertices[mesh->indices[t]];
        const MeshVertex& b = mesh->vertices[mesh->indices[t + 1]];
        const MeshVertex& c = mesh->vertices[mesh->indices[t + 2]];
        // The length of this cross product is twice the triangle's area, so a length near zero
        // means corners that coincide or lie on one line. For a face whose normal is (0, 0, -1),
        // the corners (0,0,0), (1,0,0), (0,1,0) run counter-clockwise to a viewer in front of it
        // and give (0, 0, 1), opposite to the normal; hence the negative sign wanted below.
        Vec3 face = cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(face.length(), 1e-6f) << "degenerate triangle " << t / 3;
        for (const MeshVertex* v : {&a, &b, &c}) {
            // Counter-clockwise seen from where the normal points, in a left-handed world.
            EXPECT_LT(dot(face, v->normal), 0.0f) << "triangle " << t / 3;
            if (shape.flat) {
                expectNear(v->normal, -face.normalized(), "flat normal");
            }
        }
    }
}

// Half the side of a shape one unit across.
const float kH = 0.5f;

// The plane and the quad have no volume, so their inside point lies one unit behind the sheet; a
// point in the sheet would give a product of 0. The ramp's is the centroid of its triangular
// section: y is (-0.5 - 0.5 + 0.5) / 3 = -1/6 and z is 1/6. Its 8 triangles are three rectangles
// and two triangular ends. The last argument names each test after its shape, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BuiltinMeshTest,
    testing::Values(Shape{"cube", 12, {-kH, -kH, -kH}, {kH, kH, kH}, {}, true},
                    Shape{"sphere", 720, {-kH, -kH, -kH}, {kH, kH, kH}, {}, false},
                    Shape{"cylinder", 96, {-kH, -1, -kH}, {kH, 1, kH}, {}, false},
                    Shape{"capsule", 768, {-kH, -1, -kH}, {kH, 1, kH}, {}, false},
                    Shape{"plane", 2, {-5, 0, -5}, {5, 0, 5}, {0, -1, 0}, true},
                    Shape{"quad", 2, {-kH, -kH, 0}, {kH, kH, 0}, {0, 0, 1}, true},
                    Shape{"ramp", 8, {-kH, -kH, -kH}, {kH, kH, kH}, {0, -1.0f / 6, 1.0f / 6}, true},
                    Shape{"cone", 16, {-kH, -1, -kH}, {kH, 1, kH}, {}, false},
                    Shape{"rock", 32, {-kH, -kH, -kH}, {kH, kH, kH}, {}, false}),
    [](const testing::TestParamInfo<Shape>& info) { return info.param.name; });

// Looks just at vertices above the middle height, which must all lie on the z 0.5 side.
TEST(BuiltinMesh, RampRisesTowardsPlusZ) {
    MeshRef ramp = builtinMesh("ramp");
    ASSERT_NE(ramp, nullptr);
    for (const MeshVertex& v : ramp->vertices) {
        if (v.position.y > 0) {
            EXPECT_FLOAT_EQ(v.position.z, kH);  // the high edge is at the far end
        }
    }
}

// Repeated calls must return the same mesh object and not an equal copy. Names match by case, and
// an empty name or a file path gives null instead of a fallback shape.
TEST(BuiltinMesh, EachShapeIsMadeOnceAndOtherNamesAreNone) {
    EXPECT_EQ(builtinMesh("cube"), builtinMesh("cube"));
    EXPECT_EQ(builtinMesh("sphere").get(), builtinMesh(std::string("sphere")).get());
    EXPECT_EQ(builtinMesh("Cube"), nullptr);
    EXPECT_EQ(builtinMesh(""), nullptr);
    EXPECT_EQ(builtinMesh("meshes/car_body.glb"), nullptr);
}

}  // namespace
}  // namespace cr
