/*
 * Checks how a camera maps between pixels and the world, which screen size it uses, which camera
 * counts as the main one and what a ray from the screen hits. Tests place cameras in the fixture's
 * scene and mostly question them directly; the raycast test runs frames first. Two tests also
 * build a second engine with no services, to pin down what a camera does without them.
 */
#include <stdexcept>

#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

// The tolerance is passed in because pixel positions carry larger rounding errors than unit
// directions.
void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using CameraTest = RenderTest;

// Sends a pixel out as a ray and projects points along it back. The pixels are the centre, two
// opposite corners and two uneven spots of a 1280 by 720 screen, and the camera is moved and
// turned so that a missing transform would show.
TEST_F(CameraTest, APointOnAScreenRayComesBackToTheSamePixel) {
    Camera& cam = camera({3, 4, -5}, Quat::euler(15, 30, 0));
    cam.fieldOfView = 50;
    const Vec2 points[] = {{640, 360}, {0, 0}, {1280, 720}, {100, 650}, {1200, 20}};
    for (Vec2 p : points) {
        Ray ray = cam.screenPointToRay(p);
        EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
        // Every distance along the ray must land on the same pixel, with a positive depth.
        for (float along : {1.0f, 25.0f, 400.0f}) {
            Vec3 world = ray.origin + ray.direction * along;
            Vec3 screen = cam.worldToScreenPoint(world);
            EXPECT_NEAR(screen.x, p.x, 0.05f) << p.x << "," << p.y << " at " << along;
            EXPECT_NEAR(screen.y, p.y, 0.05f) << p.x << "," << p.y << " at " << along;
            EXPECT_GT(screen.z, 0);
        }
    }
}

TEST_F(CameraTest, ScreenPointsArePixelsFromTheBottomLeft) {
    Camera& cam = camera({0, 1, 0});
    cam.fieldOfView = 90;
    // Straight ahead is the centre; up the screen is up the world; behind has negative depth.
    expectNear(cam.worldToScreenPoint({0, 1, 10}), {640, 360, 10}, 1e-3f);
    // At 90 degrees the top edge is as high as the point is far.
    expectNear(cam.worldToScreenPoint({0, 11, 10}), {640, 720, 10}, 1e-2f);
    // The half width at depth 10 is the half height, 10, times the aspect 1280/720, about 17.8, so
    // this point lies on the right edge.
    expectNear(cam.worldToScreenPoint({10 * 1280.0f / 720, 1, 10}), {1280, 360, 10}, 1e-2f);
    EXPECT_LT(cam.worldToScreenPoint({0, 1, -10}).z, 0);

    Ray centre = cam.screenPointToRay({640, 360});
    expectNear(centre.direction, {0, 0, 1}, 1e-5f);
    // The ray starts on the near plane and not at the camera's own position.
    expectNear(centre.origin, {0, 1, cam.nearClipPlane}, 1e-4f);
}

TEST_F(CameraTest, TheScreenSizeComesFromTheServiceOrIs1280By720) {
    Camera& cam = camera();
    EXPECT_EQ(cam.screenSize(), (Vec2{1280, 720}));
    // The new size counts at once, with no frame run in between: the centre moves to 800 / 2 =
    // 400.
    render.setScreenSizeSource([] { return Vec2{800, 600}; });
    EXPECT_EQ(cam.screenSize(), (Vec2{800, 600}));
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 5}).x, 400, 1e-3f);
    EXPECT_NEAR(cam.aspect(), 800.0f / 600, 1e-6f);

    Log quiet(false);
    // No service is provided to this engine, so the camera falls back to its default size.
    Engine bare(quiet);
    Camera& alone = bare.scene().createObject("Alone").addComponent<Camera>();
    EXPECT_EQ(alone.screenSize(), (Vec2{1280, 720}));
}

// Each step removes the current winner to show who comes next. Of two tagged cameras the one
// created first wins, and an inactive object rules its camera out just as a disabled component
// does.
TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledTaggedOneElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(scene()), nullptr);
    Camera& first = camera({}, {}, "First");
    Camera& tagged = camera({}, {}, "Tagged");
    Camera& taggedToo = camera({}, {}, "TaggedToo");
    EXPECT_EQ(Camera::main(scene()), &first);
    tagged.gameObject().setTag("MainCamera");
    taggedToo.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(scene()), &tagged);
    tagged.setEnabled(false);
    EXPECT_EQ(Camera::main(scene()), &taggedToo);
    taggedToo.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(scene()), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(scene()), nullptr);
}

TEST_F(CameraTest, TheRayThroughAScreenPointHitsWhatIsDrawnThere) {
    Camera& cam = camera({0, 0, -10});
    GameObject& wall = scene().createObject("Wall");
    wall.transform().setPosition({0, 0, 10});
    // One unit thick around z 10, so the near face is at 9.5. That is about 19.5 from the camera,
    // well past the limit of 5 tried further down.
    wall.addComponent<BoxCollider>().setSize({4, 4, 1});
    frames();
    std::optional<RaycastHit> hit = cam.raycastScreenPoint({640, 360});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->gameObject(), &wall);
    EXPECT_NEAR(hit->point.z, 9.5f, 1e-3f);
    // A pixel well off to the side misses the wall.
    EXPECT_FALSE(cam.raycastScreenPoint({10, 10}).has_value());
    // Too short to reach it.
    EXPECT_FALSE(cam.raycastScreenPoint({640, 360}, 5).has_value());

    // Every run has a physics world; an engine without one is a fault that says so.
    Log quiet(false);
    // The call must throw here, since an empty result would look like a ray that hit nothing.
    Engine bare(quiet);
    Camera& alone = bare.scene().createObject("Alone").addComponent<Camera>();
    EXPECT_THROW(alone.raycastScreenPoint({640, 360}), std::logic_error);
}

}  // namespace
}  // namespace cr::rendertest
