/*
 * Works out in lateUpdate() which target the guide points at and stores its bearing and distance;
 * onGui() then only draws from that stored state. The target handle doubles as the visibility
 * flag, so clearing it hides the arrow and the label together. Bearings are taken on the ground
 * plane, and height differences count for nothing.
 */
#include "gameplay/CheckpointGuide.h"

#include <cmath>
#include <numbers>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/GameController.h"
#include "gameplay/OpeningTimeline.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiService.h"

namespace cr {

GuideReading CheckpointGuide::readingFor(Vec3 from, Vec3 facing, Vec3 to) {
    const Vec3 ahead = Vec3{facing.x, 0, facing.z}.normalized();
    const Vec3 way{to.x - from.x, 0, to.z - from.z};
    GuideReading r;
    r.metres = way.length();
    // Looking straight up or down, or standing on the target, leaves no bearing to compute; the
    // arrow then stays at 0 while the distance is kept.
    if (ahead.lengthSquared() == 0 || r.metres == 0) {
        return r;
    }
    const Vec3 right{ahead.z, 0, -ahead.x};
    // Facing +z with the target 10 m to the right and 10 m ahead, both dot products are 10, which
    // gives 45 degrees and a label of "14 m".
    const float degrees =
        static_cast<float>(std::atan2(dot(way, right), dot(way, ahead)) * 180.0 / std::numbers::pi);
    // atan2 can return exactly -180 for a target right behind; folding it to 180 keeps the range
    // half open.
    r.degrees = degrees <= -180.0f ? 180.0f : degrees;
    return r;
}

std::string CheckpointGuide::distanceText(float metres) {
    return std::to_string(std::lround(metres)) + " m";
}

// Once the opening's "GO" is gone, which it would cover; at once on a level that drives from
// the start.
bool CheckpointGuide::due() const {
    const GameController* game = GameController::Static.get();
    if (game == nullptr || !game->playerobject || Ace_IngameUiControl::ismenuactive) {
        return false;
    }
    return !game->holdsControls() || time().levelTime() >= OpeningTimeline::kGoEnd;
}

void CheckpointGuide::lateUpdate() {
    const LevelDetails* level = details.get();
    GameObject* next = level != nullptr && due() ? level->nextTarget() : nullptr;
    target = next;
    show(next != nullptr);
    if (next == nullptr) {
        return;
    }
    // Needs no null checks, because a non-null next means due() has already found both the
    // controller and its vehicle.
    const Transform& car = GameController::Static->playerobject->transform();
    // Seen the way the player looks: an arrow straight up means "ahead on the screen".
    if (!looked_) {
        // Searched for once even if nothing is found; from then on, a missing camera means the
        // car's own forward direction is used.
        view_ = Camera::main(scene());
        looked_ = true;
    }
    const Camera* view = view_.get();
    const Vec3 facing = view != nullptr ? view->transform().forward() : car.forward();
    reading = readingFor(car.position(), facing, next->transform().position());
    if (Text* label = distance.get()) {
        label->text = distanceText(reading.metres);
    }
}

void CheckpointGuide::show(bool on) {
    if (Text* label = distance.get(); label != nullptr && label->gameObject().activeSelf() != on) {
        label->gameObject().setActive(on);
    }
    if (!on) {
        reading = {};
    }
}

void CheckpointGuide::onGui() {
    if (!shown() || arrowTexture.empty()) {
        return;
    }
    Gui& gui = engine().get<Gui>();
    const ScreenRect rect = engine().get<UiService>().rectOf(gameObject());
    // The rectangle is measured from the bottom of the screen and the Gui from the top: on a 720
    // high screen, a top edge at 664 becomes y = 56.
    const GuiRect area{rect.x, gui.screenSize().y - rect.top(), rect.width, rect.height};
    const Color before = gui.color;
    gui.color = {1, 1, 1, 1};
    // Matrix and colour belong to the shared Gui, so both are put back after drawing or later
    // drawing would be turned and tinted too.
    gui.saveMatrix();
    gui.rotateAroundPivot(reading.degrees, area.center());
    gui.drawTexture(area, arrowTexture);
    gui.restoreMatrix();
    gui.color = before;
}

}  // namespace cr
