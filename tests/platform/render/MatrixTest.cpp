/*
 * Pins down the matrix conventions the renderer depends on, using numbers that can be worked out
 * by hand. It covers inverses, the perspective entries, the view matrix, world matrices along a
 * hierarchy, and the frustum taken from a combined matrix. World space looks along +z, whereas
 * view space looks along -z, and the perspective maps depth to -1 at the near plane and +1 at the
 * far one.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Frustum.h"
#include "platform/render/Matrix.h"

namespace cr {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MatrixTest, AMatrixTimesItsInverseIsTheIdentity) {
    // The uneven scale matters: with it, transposing the rotation part no longer gives the
    // inverse.
    Mat4 m = Mat4::trs({3, -2, 7}, Quat::euler(30, 45, 10), {2, 0.5f, 3});
    Mat4 product = m * m.inverse();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(product.at(row, column), row == column ? 1.0f : 0.0f, 1e-5f)
                << row << "," << column;
        }
    }
    Mat4 perspective = Mat4::perspective(60, 16.0f / 9, 0.3f, 1000);
    expectNear(perspective.inverse().transformPoint(perspective.transformPoint({1, 2, -5})),
               {1, 2, -5}, 1e-3f);
}

// With near 1 and far 3 the depth entries are (3 + 1) / (1 - 3) = -2 and 2 x 3 x 1 / (1 - 3) = -3.
// A point at z = -3 gives (6 - 3) / 3 = 1 after the divide by -z.
TEST(MatrixTest, PerspectiveHasTheKnownEntries) {
    // 90 degrees: the focal length is 1; aspect 2 halves x.
    Mat4 p = Mat4::perspective(90, 2, 1, 3);
    EXPECT_NEAR(p.at(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(p.at(1, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(p.at(2, 2), -2.0f, 1e-6f);
    EXPECT_NEAR(p.at(2, 3), -3.0f, 1e-6f);
    EXPECT_EQ(p.at(3, 2), -1.0f);
    EXPECT_EQ(p.at(3, 3), 0.0f);
    // The near plane maps to -1, the far plane to +1.
    EXPECT_NEAR(p.transformPoint({0, 0, -1}).z, -1.0f, 1e-6f);
    EXPECT_NEAR(p.transformPoint({0, 0, -3}).z, 1.0f, 1e-6f);
}

TEST(MatrixTest, AViewLooksDownMinusZAlongTheCamerasForward) {
    // A camera at (1, 2, 3) looking along world +z sees a point 10 ahead at -10.
    Mat4 straight = Mat4::view({1, 2, 3}, Quat::identity());
    expectNear(straight.transformPoint({1, 2, 13}), {0, 0, -10});
    expectNear(straight.transformPoint({2, 2, 3}), {1, 0, 0});  // world right stays right
    expectNear(straight.transformPoint({1, 3, 3}), {0, 1, 0});

    // Turned 90 degrees about y, its forward is world +x and its right world -z.
    Mat4 turned = Mat4::view({1, 2, 3}, Quat::euler(0, 90, 0));
    expectNear(turned.transformPoint({11, 2, 3}), {0, 0, -10});
    expectNear(turned.transformPoint({1, 2, 2}), {1, 0, 0});
}

// The child's (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees to (2, 0, 0), then moved by
// 10 to (12, 0, 0). Another order of the steps would miss that point.
TEST(MatrixTest, AChildsWorldMatrixComposesItsParents) {
    Log log(false);
    Engine engine(log);
    GameObject& parent = engine.scene().createObject("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalRotation(Quat::euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& child = engine.scene().createObject("Child", &parent);
    child.transform().setLocalPosition({0, 0, 1});
    Mat4 world = worldMatrix(child.transform());
    expectNear(world.transformPoint({}), child.transform().position());
    expectNear(world.transformPoint({}), {12, 0, 0});
}

// At depth 10 the 60 degree view reaches 10 x tan 30 = 5.77 sideways. The box at x = 6.2 starts at
// 5.7 and so still touches, and the one at z = 0.2 sticks out past the near plane at 0.3. The
// sphere test must agree with the box test in these cases.
TEST(MatrixTest, TheFrustumKeepsWhatIsInFrontAndDropsWhatIsBehind) {
    // The view is applied first, so it stands on the right.
    Mat4 viewProjection = Mat4::perspective(60, 1, 0.3f, 100) * Mat4::view({}, Quat::identity());
    Frustum frustum(viewProjection);
    struct Case {
        Vec3 center;
        bool inside;
    } cases[] = {{{0, 0, 10}, true},   {{0, 0, -10}, false},  {{0, 0, 150}, false},
                 {{30, 0, 10}, false}, {{6.2f, 0, 10}, true}, {{0, 0, 0.2f}, true}};
    for (const Case& c : cases) {
        Bounds box{c.center - Vec3{0.5f, 0.5f, 0.5f}, c.center + Vec3{0.5f, 0.5f, 0.5f}};
        EXPECT_EQ(frustum.intersects(box), c.inside)
            << c.center.x << " " << c.center.y << " " << c.center.z;
        EXPECT_EQ(frustum.intersects(c.center, 0.5f), c.inside);
    }
}

}  // namespace
}  // namespace cr
