/*
 * Runs the showroom's browsing and buying. Each frame, update turns pointer presses and releases
 * into rays, and the name of the object hit decides which button is meant. Next and previous
 * change the shared carIndex, and showOnly then brings the model, the texts and the play or buy
 * button into line with it. A purchase only compares the balance with the cost here and hands over
 * to a popup; carBuyPopUp works from the same carIndex.
 */
#include "garage/carSelection.h"

#include <array>

#include "garage/GarageUi.h"
#include "garage/VehicleCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Collider.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/TotalCoins.h"

namespace cr {

namespace {

// A name's position here is its index into buttonRenders, so both lists must keep the same order
// for the right model to change its look.
constexpr std::array<const char*, 5> kButtonNames{"next", "previous", "play", "buycar", "wwq"};
constexpr float kRayLength = 500;
constexpr int kDeveloperCoins = 999999;

void setText(const Handle<TextMesh>& label, const std::string& text) {
    if (TextMesh* t = label.get()) {
        t->text = text;
    }
}

}  // namespace

std::optional<ShowroomVehicle> showroomVehicle(int index) {
    const CatalogueVehicle* vehicle = catalogueVehicle(index);
    if (vehicle == nullptr) {
        return std::nullopt;
    }
    const std::string price = priceText(*vehicle);
    return ShowroomVehicle{"MODEL : " + std::string(vehicle->name),
                           "Top speed : " + std::to_string(vehicle->topSpeedKmh) + " kmh",
                           (vehicle->price == 0 ? "PRice  :    " : "PRice  :     ") + price + " ",
                           vehicle->cost};
}

void carSelection::start() {
    engine().log().debug("carSelection is Attached to " + gameObject().name());
}

// Refreshes the buttons when the showroom comes back, so a car just bought offers play instead of
// buy. Vehicle 0 cannot be bought, so its buttons need no refresh.
void carSelection::onEnable() {
    if (carIndex != 0) {
        showButtons(carIndex);
    }
}

void carSelection::update() {
    const Input& input = engine().get<Input>();
    if (input.getPointerButtonDown(0)) {
        MouseDown(input.pointerPosition());
    }
    if (input.getPointerButtonUp(0)) {
        MouseUp(input.pointerPosition());
    }
    if (input.getKeyUp(Key::Escape)) {
        handOver(menuObj);
        // Switched off: the developer keys wait for the showroom's return.
        return;
    }
    if (input.getKeyUp(Key::P)) {
        if (TotalCoins* wallet = TotalCoins::Static.get()) {
            wallet->AddCoins(kDeveloperCoins);
        }
    }
    if (input.getKeyUp(Key::Q)) {
        if (TotalCoins* wallet = TotalCoins::Static.get()) {
            wallet->ClearCoins();
        }
    }
}

// Leaves hit untouched and returns false when there is no camera or the ray meets nothing, so
// callers may read hit only after true.
bool carSelection::castRay(Vec2 position) {
    const Camera* camera = uiCamera.get();
    if (camera == nullptr) {
        return false;
    }
    std::optional<RaycastHit> found = camera->raycastScreenPoint(position, kRayLength);
    if (!found || found->collider == nullptr) {
        return false;
    }
    hit = *found;
    return true;
}

void carSelection::setButtonLook(std::size_t button, std::size_t look) {
    if (button >= buttonRenders.size() || look >= buttonTexture.size()) {
        return;
    }
    if (MeshRenderer* r = buttonRenders[button].get()) {
        r->setMainTexture(buttonTexture[look]);
    }
}

void carSelection::MouseDown(Vec2 position) {
    if (!castRay(position)) {
        return;
    }
    playGarageClick();
    const std::string& name = hit.gameObject().name();
    engine().log().debug("mouse hit on " + name);
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
        if (name == kButtonNames[i]) {
            setButtonLook(i, 1);
        }
    }
}

void carSelection::MouseUp(Vec2 position) {
    // Every button is reset before the ray is cast, so a press dragged off its button and released
    // over empty space still loses its pressed look.
    for (std::size_t i = 0; i < buttonRenders.size(); ++i) {
        setButtonLook(i, 0);
    }
    if (!castRay(position)) {
        return;
    }
    const std::string name = hit.gameObject().name();
    if (name == "next") {
        showNextcar();
    } else if (name == "previous") {
        showPreviouscar();
    } else if (name == "play") {
        handOver(loadingLevelObj);
    } else if (name == "buycar") {
        purchasecars();
    }
}

void carSelection::handOver(const Handle<GameObject>& next) {
    setShown(next, true);
    gameObject().setActive(false);
}

void carSelection::showOnly(int index) {
    for (const Handle<GameObject>& model : carMeshObjs) {
        setShown(model, false);
    }
    if (index >= 0 && index < static_cast<int>(carMeshObjs.size())) {
        setShown(carMeshObjs[static_cast<std::size_t>(index)], true);
    }
    showcarINFO();
}

void carSelection::showNextcar() {
    const int last = static_cast<int>(carMeshObjs.size()) - 1;
    carIndex += 1;
    // With six models last is 5, so stepping on from 5 gives 6 and wraps to 0. With no models last
    // is -1 and the index also falls back to 0.
    if (carIndex > last) {
        carIndex = 0;
    }
    showOnly(carIndex);
}

void carSelection::showPreviouscar() {
    const int last = static_cast<int>(carMeshObjs.size()) - 1;
    carIndex -= 1;
    if (carIndex < 0) {
        // Going back from the first car lands on the last one; an empty model list gives 0 here,
        // which keeps carIndex from going negative.
        carIndex = last < 0 ? 0 : last;
    }
    showOnly(carIndex);
}

void carSelection::showButtons(int index) {
    if (!showroomVehicle(index)) {
        return;
    }
    const bool owned =
        index == 0 || readSetting(engine().get<SettingsStore>(), keys::carPurchased(index)) == 1;
    setShown(playButton, owned);
    setShown(buyButton, !owned);
}

void carSelection::showcarINFO() {
    const std::optional<ShowroomVehicle> row = showroomVehicle(carIndex);
    if (!row) {
        return;
    }
    setText(headingText, row->heading);
    setText(carSpeedDisplayText, row->speed);
    setText(carPriceDisplayText, row->price);
    showButtons(carIndex);
}

void carSelection::purchasecars() {
    const std::optional<ShowroomVehicle> row = showroomVehicle(carIndex);
    if (!row || carIndex == 0) {
        return;
    }
    const TotalCoins* wallet = TotalCoins::Static.get();
    const int balance = wallet != nullptr ? wallet->totalCoins : 0;
    // The balance is held against the charged cost, not the shown price: vehicle 5 is labelled
    // 7000 but costs 6000, so 6500 coins open the confirmation and 5999 the no-coins popup.
    // Without a wallet the balance counts as 0.
    handOver(balance >= row->cost ? buyPopUp : noCoinsPopUp);
}

}  // namespace cr
