/*
 * Runs the main menu's vehicle display as two states told apart by onShow_, which is -1 while the
 * stage is not in use. lateUpdate compares that with whether the menu panel is active and calls
 * takeStage or giveStageBack on a change, then turns the model on show. takeStage records the
 * models' visibility, the chosen model's rotation and the camera's place before changing them, and
 * giveStageBack restores from those records.
 */
#include "garage/MenuTurntable.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"

namespace cr {

// Checked after every update, so a panel switched during the frame is followed before it is
// drawn.
void MenuTurntable::lateUpdate() {
    const GameObject* panel = MainMenuParent.get();
    const bool menuUp = panel != nullptr && panel->activeInHierarchy();
    if (menuUp && onShow_ < 0) {
        takeStage();
    } else if (!menuUp && onShow_ >= 0) {
        giveStageBack();
    }
    GameObject* shown = model(onShow_);
    if (shown == nullptr) {
        return;
    }
    // Wrapped to stay below a full turn, so the angle keeps its precision however long the menu is
    // open: 350 plus 20 becomes 10.
    angle_ = std::fmod(angle_ + degreesPerSecond * time().frameSeconds(), 360.0f);
    // Built from the resting rotation each frame rather than from the last result, so no error
    // builds up and the model's own tilt is kept.
    shown->transform().setLocalRotation(Quat::angleAxis(angle_, Vec3::up()) * restingRotation_);
}

GameObject* MenuTurntable::model(int vehicle) const {
    if (vehicle < 0 || vehicle >= static_cast<int>(models.size())) {
        return nullptr;
    }
    return models[static_cast<std::size_t>(vehicle)].get();
}

void MenuTurntable::takeStage() {
    int vehicle = readSetting(engine().get<SettingsStore>(), keys::VehicleIndex);
    // A number with no model (an edited store) shows the vehicle every player owns.
    if (model(vehicle) == nullptr) {
        vehicle = 0;
    }
    GameObject* chosen = model(vehicle);
    // onShow_ is still -1 here, so the next lateUpdate tries again.
    if (chosen == nullptr) {
        return;
    }
    wasShown_.clear();
    for (const Handle<GameObject>& m : models) {
        GameObject* o = m.get();
        // A missing model is recorded too, as not shown, to keep this list's indices matching
        // those of models.
        wasShown_.push_back(o != nullptr && o->activeSelf());
        if (o != nullptr) {
            o->setActive(o == chosen);
        }
    }
    paintStored(vehicle);
    // Must be read before the first turn, as it is both the base of the spin and the pose given
    // back.
    restingRotation_ = chosen->transform().localRotation();
    angle_ = 0;
    if (GameObject* camera = showcaseCamera.get()) {
        cameraPlace_ = camera->transform().localPosition();
        camera->transform().setLocalPosition(cameraPlace_ + cameraShift);
    }
    onShow_ = vehicle;
}

void MenuTurntable::giveStageBack() {
    if (GameObject* shown = model(onShow_)) {
        shown->transform().setLocalRotation(restingRotation_);
    }
    for (std::size_t i = 0; i < models.size() && i < wasShown_.size(); ++i) {
        if (GameObject* o = models[i].get()) {
            o->setActive(wasShown_[i]);
        }
    }
    if (GameObject* camera = showcaseCamera.get()) {
        camera->transform().setLocalPosition(cameraPlace_);
    }
    // Reset last, because the model to restore is looked up through onShow_ above.
    onShow_ = -1;
}

void MenuTurntable::paintStored(int vehicle) {
    const PaintScript* colours = paint.get();
    // Only the upper bounds need checking: takeStage passes a number that already has a model, so
    // it is not negative.
    if (colours == nullptr || vehicle >= static_cast<int>(colours->carMat.size()) ||
        vehicle >= static_cast<int>(colours->cars.size())) {
        return;
    }
    const std::vector<Material>& choices =
        colours->carMat[static_cast<std::size_t>(vehicle)].cusMat;
    const int colour = readSetting(engine().get<SettingsStore>(), keys::material(vehicle));
    MeshRenderer* body = colours->cars[static_cast<std::size_t>(vehicle)].get();
    // A stored number the vehicle has no colour for keeps the body's look, as in a level.
    if (body == nullptr || colour < 0 || colour >= static_cast<int>(choices.size())) {
        return;
    }
    paintBody(*body, choices[static_cast<std::size_t>(colour)]);
}

}  // namespace cr
