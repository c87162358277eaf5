#pragma once
// The stage behind the main menu: while the menu panel is up, the stage shows only the stored
// vehicle ("VehicleIndex") in its stored colour, turning on the turntable, seen by a camera
// moved aside so the menu's buttons leave it clear. When the panel goes, the stage is handed
// back as it was found (models shown, their poses, the camera), so the vehicle selection shows
// what it showed before; the paint stays, since it is the vehicle's own stored colour.
#include <vector>

#include "garage/PaintScript.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

class MenuTurntable : public Behaviour {
public:
    Handle<GameObject> MainMenuParent;       // the panel whose being up puts the stage on show
    std::vector<Handle<GameObject>> models;  // by vehicle number
    Handle<PaintScript> paint;               // the vehicles' colours and bodies
    Handle<GameObject> showcaseCamera;
    Vec3 cameraShift{0, 0, 0};  // added to the camera's place while on show
    float degreesPerSecond = 20;

    void lateUpdate() override;

    // The model on show, -1 when the stage is not on show.
    int vehicleOnShow() const { return onShow_; }

    static void describe(Describe<MenuTurntable>& d) {
        d.field("MainMenuParent", &MenuTurntable::MainMenuParent)
            .field("models", &MenuTurntable::models)
            .field("paint", &MenuTurntable::paint)
            .field("showcaseCamera", &MenuTurntable::showcaseCamera)
            .field("cameraShift", &MenuTurntable::cameraShift)
            .field("degreesPerSecond", &MenuTurntable::degreesPerSecond);
    }

private:
    void takeStage();
    void giveStageBack();
    void paintStored(int vehicle);
    GameObject* model(int vehicle) const;

    int onShow_ = -1;
    float angle_ = 0;
    std::vector<bool> wasShown_;
    Quat restingRotation_;
    Vec3 cameraPlace_{0, 0, 0};
};

}  // namespace cr
