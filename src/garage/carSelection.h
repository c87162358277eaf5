#pragma once
// The car showroom: vehicle models, three lines of world text and five button models in the 3D
// scene. A ray from `uiCamera` through the pointer picks the button model: a press shows its
// pressed look, a release acts on whatever button is under the pointer then. Play, a purchase
// and the back key hand over by switching this object off and another one on.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"

namespace cr {

class carSelection : public Behaviour {
public:
    // The vehicle on show: kept for the whole run.
    static inline int carIndex = 0;

    Handle<Camera> uiCamera;
    // 0 "next", 1 "previous", 2 "play", 3 "buycar", 4 "wwq".
    std::vector<Handle<MeshRenderer>> buttonRenders;
    std::vector<std::string> buttonTexture;  // 0 normal look, 1 pressed look
    RaycastHit hit;
    Handle<GameObject> buyButton;
    Handle<GameObject> playButton;
    Handle<GameObject> buyPopUp;
    // Shown instead of the confirmation when the wallet is short, so the player is never left
    // with an empty showroom.
    Handle<GameObject> noCoinsPopUp;
    Handle<GameObject> loadingLevelObj;
    Handle<GameObject> menuObj;
    std::vector<Handle<GameObject>> carMeshObjs;
    Handle<TextMesh> carSpeedDisplayText;
    Handle<TextMesh> carPriceDisplayText;
    Handle<TextMesh> headingText;

    void onEnable() override;
    void start() override;
    void update() override;

    void MouseDown(Vec2 position);
    void MouseUp(Vec2 position);
    void showNextcar();
    void showPreviouscar();
    void showcarINFO();
    void purchasecars();

    static void describe(Describe<carSelection>& d) {
        d.field("uiCamera", &carSelection::uiCamera)
            .field("buttonRenders", &carSelection::buttonRenders)
            .field("buttonTexture", &carSelection::buttonTexture)
            .field("buyButton", &carSelection::buyButton)
            .field("playButton", &carSelection::playButton)
            .field("buyPopUp", &carSelection::buyPopUp)
            .field("noCoinsPopUp", &carSelection::noCoinsPopUp)
            .field("loadingLevelObj", &carSelection::loadingLevelObj)
            .field("menuObj", &carSelection::menuObj)
            .field("carMeshObjs", &carSelection::carMeshObjs)
            .field("carSpeedDisplayText", &carSelection::carSpeedDisplayText)
            .field("carPriceDisplayText", &carSelection::carPriceDisplayText)
            .field("headingText", &carSelection::headingText);
    }

private:
    bool castRay(Vec2 position);
    void setButtonLook(std::size_t button, std::size_t look);
    void showButtons(int index);
    void showOnly(int index);
    void handOver(const Handle<GameObject>& next);
};

// The showroom's three lines for a vehicle of the catalogue, and what it charges.
struct ShowroomVehicle {
    std::string heading;
    std::string speed;
    std::string price;
    int cost;
};
// Vehicles 0-5; none for any other number.
std::optional<ShowroomVehicle> showroomVehicle(int index);

}  // namespace cr
