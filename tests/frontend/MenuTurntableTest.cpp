// The stage behind the main menu on the shipped menu scene: only the stored vehicle, in its
// stored colour, turning, clear of every widget on phone and tablet shapes; and the vehicle
// selection gets the stage back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frontend/MenuKit.h"
#include "garage/MenuTurntable.h"
#include "garage/PaintScript.h"
#include "platform/app/AdOverlayView.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphic.h"
#include "state/Settings.h"
#include "support/LayoutChecks.h"

namespace cr {
namespace {

using testing::MenuKit;
using testing::overlap;
using testing::Widget;

// Model numbers run from 0 to 2. A model added to the scene needs this raised, or the helpers and
// the sweep below pass it by.
constexpr int kModels = 3;
// The turn rate the tests expect. The last test also divides by it to time its steps, so the two
// must agree.
constexpr float kDegreesPerSecond = 20;

std::string modelPath(int vehicle) {
    return "PlayerMeshes/Vehicle" + std::to_string(vehicle);
}

// The vehicles whose models are shown, in order.
std::vector<int> shownModels(MenuKit& kit) {
    // Hidden models are left out, so comparing the result with {2} fails both when vehicle 2 is
    // hidden and when another model stands beside it.
    std::vector<int> shown;
    for (int v = 0; v < kModels; ++v) {
        if (kit.shown(modelPath(v))) {
            shown.push_back(v);
        }
    }
    return shown;
}

// An angle in degrees that wraps round, so callers measuring a turn must allow for the step past a
// full circle.
float yaw(MenuKit& kit, int vehicle) {
    return kit.find(modelPath(vehicle))->transform().localRotation().eulerAngles().y;
}

const Material& bodyLook(MenuKit& kit, int vehicle) {
    // Reads the material the renderer has selected through its index, not simply the first in its
    // list; at() throws if the index is out of range.
    const MeshRenderer& body =
        *kit.find(modelPath(vehicle) + "/Body")->getComponent<MeshRenderer>();
    return body.materials.at(static_cast<std::size_t>(body.materialIndex));
}

const Material& colourChoice(MenuKit& kit, int vehicle, int colour) {
    // The expected look comes from the selection panel's own colour table, by vehicle and then
    // colour, so the tests hold no material values of their own.
    const PaintScript& paint = *kit.find("Canvas/PlayerSelection")->getComponent<PaintScript>();
    return paint.carMat.at(static_cast<std::size_t>(vehicle))
        .cusMat.at(static_cast<std::size_t>(colour));
}

void collectWidgets(MenuKit& kit, GameObject& o, std::vector<Widget>& out) {
    // An inactive object ends its whole branch, since nothing below it can be active in the
    // hierarchy.
    if (!o.activeInHierarchy()) {
        return;
    }
    for (const Graphic* g : o.getComponents<Graphic>()) {
        if (g->enabled()) {
            out.push_back({&o, kit.ui.rectOf(o)});
            // One rect per object is enough, however many enabled graphics it carries. An object
            // without one adds nothing, but its children are still visited.
            break;
        }
    }
    for (GameObject* c : o.children()) {
        collectWidgets(kit, *c, out);
    }
}

// Widens the four edges in place and never resets them, so one set gathers the whole subtree. The
// caller must seed them first.
void extendByRenderers(const Camera& camera, const GameObject& o, float& left, float& bottom,
                       float& right, float& top) {
    for (const MeshRenderer* r : o.getComponents<MeshRenderer>()) {
        const Bounds box = r->worldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            // The three low bits of the number pick min or max per axis: corner 5 is binary 101,
            // giving max x, min y and max z.
            const Vec3 p{(corner & 1) != 0 ? box.max.x : box.min.x,
                         (corner & 2) != 0 ? box.max.y : box.min.y,
                         (corner & 4) != 0 ? box.max.z : box.min.z};
            const Vec3 s = camera.worldToScreenPoint(p);
            left = std::min(left, s.x);
            right = std::max(right, s.x);
            bottom = std::min(bottom, s.y);
            top = std::max(top, s.y);
        }
    }
    for (const GameObject* c : o.children()) {
        extendByRenderers(camera, *c, left, bottom, right, top);
    }
}

// Where the vehicle's boxes land on the screen, as one rect round them all.
ScreenRect screenBox(MenuKit& kit, int vehicle) {
    const Camera* camera = Camera::main(kit.scene());
    EXPECT_NE(camera, nullptr);
    // The edges start inside out, so the first projected corner replaces all four. The upper ones
    // need lowest(), because min() for a float is the smallest positive value.
    float left = std::numeric_limits<float>::max();
    float bottom = left;
    float right = std::numeric_limits<float>::lowest();
    float top = right;
    // EXPECT_NE records a failure but carries on, so this check is what prevents a null
    // dereference.
    if (camera != nullptr) {
        extendByRenderers(*camera, *kit.find(modelPath(vehicle)), left, bottom, right, top);
    }
    return {left, bottom, right - left, top - bottom};
}

TEST(MenuTurntable, TheMainMenuShowsOnlyTheStoredVehicleInItsStoredColourTurning) {
    const struct {
        int vehicle;
        int colour;
    } cases[] = {{0, 0}, {1, 1}, {2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("vehicle " + std::to_string(c.vehicle));
        // A new kit for each case keeps one case's stored choice out of the next. Both settings
        // are written before the menu opens.
        MenuKit kit;
        writeSetting(kit.store, keys::VehicleIndex, c.vehicle);
        writeSetting(kit.store, keys::material(c.vehicle), c.colour);
        kit.openMenuPastPopups();
        ASSERT_TRUE(kit.shown("Canvas/MainMenu"));
        EXPECT_EQ(shownModels(kit), std::vector<int>{c.vehicle});
        EXPECT_EQ(bodyLook(kit, c.vehicle), colourChoice(kit, c.vehicle, c.colour));
        EXPECT_EQ(kit.find("PlayerMeshes")->getComponent<MenuTurntable>()->vehicleOnShow(),
                  c.vehicle);

        const float before = yaw(kit, c.vehicle);
        kit.runSeconds(1);
        // Adding 360 before fmod handles a wrap: from 350 to 10 degrees gives 10 - 350 + 360 = 20,
        // and from 10 to 30 gives 380, which fmod brings back to 20.
        const float turned = std::fmod(yaw(kit, c.vehicle) - before + 360.0f, 360.0f);
        EXPECT_NEAR(turned, kDegreesPerSecond, 0.01f);
        kit.runSeconds(1);
        // Still measured from the first reading, so two seconds must add up to 40 degrees.
        const float turnedAgain = std::fmod(yaw(kit, c.vehicle) - before + 360.0f, 360.0f);
        EXPECT_NEAR(turnedAgain, 2 * kDegreesPerSecond, 0.01f);
        EXPECT_EQ(shownModels(kit), std::vector<int>{c.vehicle});
    }
}

TEST(MenuTurntable, AStoredNumberWithoutAModelOrColourShowsTheFirstVehicleAsItIs) {
    MenuKit kit;
    writeSetting(kit.store, keys::VehicleIndex, 7);
    // The bad colour is stored for vehicle 0 because that is the model shown in place of number 7;
    // under another vehicle's key it would not be put to the test.
    writeSetting(kit.store, keys::material(0), 9);
    kit.openMenuPastPopups();
    EXPECT_EQ(shownModels(kit), std::vector<int>{0});
    EXPECT_EQ(bodyLook(kit, 0), colourChoice(kit, 0, 0));
}

TEST(MenuTurntable, TheVehicleSelectionGetsTheStageBackAsItWas) {
    MenuKit kit;
    // Vehicle 2 differs from the scene's own first vehicle, so each change of the stage shows in
    // the list of models.
    writeSetting(kit.store, keys::VehicleIndex, 2);
    kit.openMenuPastPopups();
    const Camera* camera = Camera::main(kit.scene());
    ASSERT_NE(camera, nullptr);
    // Copied before leaving the menu, as the same camera is moved for the selection and compared
    // again after Back.
    const Vec3 menuCamera = camera->transform().localPosition();
    kit.runSeconds(1);

    kit.tap("Canvas/MainMenu/Play");
    ASSERT_TRUE(kit.shown("Canvas/PlayerSelection"));
    // The scene's own: the first vehicle, facing as placed, seen from the middle.
    EXPECT_EQ(shownModels(kit), std::vector<int>{0});
    // Vehicle 2 is hidden by now, but its transform can still be read, which shows that the turned
    // model was put back.
    EXPECT_NEAR(yaw(kit, 2), 215.0f, 0.01f);
    const Vec3 selectionCamera = camera->transform().localPosition();
    EXPECT_FLOAT_EQ(selectionCamera.x, 0.0f);
    // The two views must differ sideways, or the comparison after Back would prove nothing.
    EXPECT_NE(selectionCamera.x, menuCamera.x);
    // Another second at the same yaw shows that turning has stopped while the selection is open.
    kit.runSeconds(1);
    EXPECT_NEAR(yaw(kit, 2), 215.0f, 0.01f);

    kit.tap("Canvas/PlayerSelection/Back");
    ASSERT_TRUE(kit.shown("Canvas/MainMenu"));
    EXPECT_EQ(shownModels(kit), std::vector<int>{2});
    EXPECT_FLOAT_EQ(camera->transform().localPosition().x, menuCamera.x);
}

// Sampled round a whole turn, since the vehicle's width on screen changes as it turns.
TEST(MenuTurntable, TheTurningVehicleStaysClearOfTheMenuOnPhoneAndTabletShapes) {
    for (int vehicle = 0; vehicle < kModels; ++vehicle) {
        SCOPED_TRACE("vehicle " + std::to_string(vehicle));
        MenuKit kit;
        writeSetting(kit.store, keys::VehicleIndex, vehicle);
        kit.openMenuPastPopups();
        // Eight steps of 45 degrees cover the circle; the last is sampled at 315, since 360 would
        // repeat the first.
        for (int step = 0; step < 8; ++step) {
            for (ScreenSize size : testing::kScreenShapes) {
                // The size is set before anything is measured, because the car's box and the
                // widget rects both depend on it. No time passes between shapes, so all of them
                // see the same angle.
                kit.app.setScreenSize(size);
                const std::string where = std::to_string(size.width) + "x" +
                                          std::to_string(size.height) + " after " +
                                          std::to_string(step * 45) + " degrees";
                const ScreenRect screen{0, 0, static_cast<float>(size.width),
                                        static_cast<float>(size.height)};
                // Built from box corners, so it is usually wider than the visible model and the
                // checks err on the strict side.
                const ScreenRect car = screenBox(kit, vehicle);
                EXPECT_TRUE(testing::inside(car, screen))
                    << where << ": " << car.x << ".." << car.right() << " x " << car.y << ".."
                    << car.top();
                EXPECT_FALSE(overlap(car, AdOverlayView::bannerRect({screen.width, screen.height})))
                    << where << ": under the banner";
                std::vector<Widget> widgets;
                collectWidgets(kit, *kit.find("Canvas/MainMenu"), widgets);
                collectWidgets(kit, *kit.find("Canvas/Coins"), widgets);
                // Without this, an empty list would skip the loop below and let the test pass
                // unchecked.
                ASSERT_FALSE(widgets.empty());
                for (const Widget& w : widgets) {
                    EXPECT_FALSE(overlap(car, w.rect)) << where << ": behind " << w.object->path();
                }
            }
            // 45 / 20 = 2.25 seconds, run only after all shapes are checked at the current angle.
            kit.runSeconds(45.0 / kDegreesPerSecond);
        }
    }
}

}  // namespace
}  // namespace cr
