#include "autopilot/LevelReading.h"

#include <functional>
#include <string_view>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/DestinationScription.h"
#include "gameplay/FAILDPANNEL.h"
#include "gameplay/FinishLineScript.h"
#include "gameplay/GameController.h"
#include "gameplay/GameEnd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/PanelFade.h"
#include "platform/world/Road.h"
#include "vehicle/Car.h"
#include "vehicle/InputController.h"

namespace cr {

namespace {

// On screen as a player sees it: switched on and done fading in, so no button is pressed before
// it can be seen.
bool shown(const Handle<GameObject>& object) {
    const GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy() && fadeAlpha(*o) >= 1;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Every object of the scene, depth first from the roots, in the order the file lists them.
void eachObject(const Scene& scene, const std::function<void(GameObject&)>& visit) {
    std::function<void(GameObject&)> walk = [&](GameObject& object) {
        visit(object);
        for (GameObject* child : object.children()) {
            walk(*child);
        }
    };
    for (GameObject* root : scene.roots()) {
        walk(*root);
    }
}

// A chain: the route object's children, in order, as the checkpoints pass the turn along.
bool findChain(const Scene& scene, Route& route) {
    const auto links = scene.findObjectsOfType<DestinationScription>(true);
    if (links.empty() || links.front()->gameObject().parent() == nullptr) {
        return false;
    }
    route.kind = Route::Kind::Chain;
    for (GameObject* gate : links.front()->gameObject().parent()->children()) {
        route.gates.emplace_back(gate);
        route.gatePositions.push_back(gate->transform().position());
    }
    return true;
}

// Triggers the car counts by name, in the order the scene lists them.
void findTriggers(const Scene& scene, Route& route) {
    route.kind = Route::Kind::Triggers;
    eachObject(scene, [&](GameObject& object) {
        Collider* trigger = object.getComponent<Collider>();
        if (trigger != nullptr && trigger->isTrigger() && contains(object.name(), "CheckPoint")) {
            route.gates.emplace_back(&object);
            route.triggers.emplace_back(trigger);
            route.gatePositions.push_back(object.transform().position());
        }
    });
}

// The finish line, and the car controller's finish by name; the first of them is where the
// route ends.
void findFinish(const Scene& scene, Route& route) {
    for (FinishLineScript* line : scene.findObjectsOfType<FinishLineScript>()) {
        route.finishes.emplace_back(&line->gameObject());
    }
    eachObject(scene, [&](GameObject& object) {
        if (object.activeInHierarchy() && contains(object.name(), "LevelFinish")) {
            route.finishes.emplace_back(&object);
        }
    });
    if (!route.finishes.empty()) {
        route.finish = route.finishes.front()->transform().position();
    }
}

float forwardSpeed(const GameObject& vehicle) {
    if (const auto* controller = vehicle.getComponent<VehicleController>()) {
        return controller->forwardSpeed();
    }
    if (const auto* body = vehicle.getComponent<RigidBody>()) {
        return dot(body->velocity(), vehicle.transform().forward());
    }
    return 0;
}

bool failPanelShown(const GameObject& vehicle) {
    for (const FAILDPANNEL* watcher : vehicle.getComponents<FAILDPANNEL>()) {
        if (shown(watcher->faldpannel)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::size_t Route::nextGate() const {
    for (std::size_t i = 0; i < gates.size(); ++i) {
        if (kind == Kind::Chain) {
            const GameObject* gate = gates[i].get();
            if (gate != nullptr && gate->activeSelf()) {
                return i;
            }
        } else {
            const Collider* trigger = triggers[i].get();
            if (trigger != nullptr && trigger->enabled()) {
                return i;
            }
        }
    }
    return gates.size();
}

Route findRoute(const Scene& scene) {
    Route route;
    if (!findChain(scene, route)) {
        findTriggers(scene, route);
    }
    findFinish(scene, route);
    // A road lays its checkpoints out below its own object, in an object of their own.
    const GameObject* gate = route.gates.empty() ? nullptr : route.gates.front().get();
    if (gate != nullptr && gate->parent() != nullptr && gate->parent()->parent() != nullptr) {
        route.road = gate->parent()->parent()->getComponent<Road>();
    }
    return route;
}

LevelState readLevel() {
    LevelState state;
    const Ace_IngameUiControl* screen = Ace_IngameUiControl::Static.get();
    const GameController* game = GameController::Static.get();
    const GameObject* vehicle = game != nullptr ? game->playerobject.get() : nullptr;
    if (screen == nullptr || vehicle == nullptr) {
        return state;
    }
    state.live = true;
    state.vehicleObject = vehicle;
    const Transform& pose = vehicle->transform();
    state.vehicle = {pose.position(), pose.forward(), pose.right(), pose.up(),
                     forwardSpeed(*vehicle)};
    state.chancesLeft = screen->chancesCount;
    state.raceTime = screen->currentRaceTime;
    state.finishing = screen->doOnce;
    const GameEnd* end = GameEnd::Static.get();
    state.finishShown =
        shown(screen->gamefinishmenuparent) && end != nullptr && shown(end->buttonGroup);
    state.gameOverShown = shown(screen->gameendmenuparent);
    state.failShown = failPanelShown(*vehicle);
    state.pauseShown = shown(screen->Resumemenuparent);
    if (vehicle->getComponent<Car>() != nullptr) {
        state.controller = Controller::Car;
        const InputController* input = InputController::Static.get();
        state.boostRunning = input != nullptr && input->isbooster;
        // The car's boost button starts one above a fifth of the energy; it runs down to a tenth.
        state.boostReady = screen->nitrousEnergy > (state.boostRunning ? 0.1f : 0.25f);
    } else {
        state.boostRunning = game->isBooast;
        state.boostReady = !game->isBooast && game->increaseHealth * 0.1f >= 1.0f;
    }
    return state;
}

Handle<GameObject> levelScreen() {
    const Ace_IngameUiControl* screen = Ace_IngameUiControl::Static.get();
    return screen != nullptr ? Handle<GameObject>(&screen->gameObject()) : Handle<GameObject>();
}

}  // namespace cr
