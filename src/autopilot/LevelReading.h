#pragma once
// What the autopilot reads of a level, as a player reads the screen and the road: where the
// vehicle is and how fast it goes, which checkpoint comes next, where the finish is, which
// panel is up, and the numbers on the HUD. Reading only: nothing here writes game state.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

class Collider;
class GameObject;
class Road;
class Scene;

// The route as found when an attempt starts: its checkpoints in route order and the finish.
struct Route {
    // Chain: one checkpoint shown at a time, each switching on the next. Triggers: every
    // checkpoint is there from the start and stops counting once passed.
    enum class Kind { Chain, Triggers };
    Kind kind = Kind::Chain;
    std::vector<Handle<GameObject>> gates;
    std::vector<Handle<Collider>> triggers;  // Triggers: one per gate
    std::vector<Vec3> gatePositions;
    std::optional<Vec3> finish;
    std::vector<Handle<GameObject>> finishes;  // what counts as crossing it: drive into, not round
    Handle<Road> road;  // the road whose checkpoints these are, when a road laid them out

    // The first checkpoint still to pass; gates.size() once every one is passed.
    std::size_t nextGate() const;
};

Route findRoute(const Scene& scene);

struct VehicleState {
    Vec3 position;
    Vec3 forward;  // unit, world
    Vec3 right;
    Vec3 up;
    float speed = 0;  // metres per second along `forward`, negative backwards
};

enum class Controller { Vehicle, Car };

struct LevelState {
    bool live = false;  // the level's screen and vehicle are there
    Controller controller = Controller::Vehicle;
    VehicleState vehicle;
    const GameObject* vehicleObject = nullptr;  // for this frame only
    bool finishing = false;                     // the finish line is crossed
    bool finishShown = false;  // the level-finished panel shows its buttons: rewards are paid
    bool gameOverShown = false;
    bool failShown = false;  // the world's edge stopped the game
    bool pauseShown = false;
    bool boostReady = false;  // a press on the boost control would start one
    bool boostRunning = false;
    int chancesLeft = 0;
    float raceTime = 0;
};

LevelState readLevel();

// A handle that tells one attempt at a level from the next: the level's screen, which every
// load of a level scene makes anew.
Handle<GameObject> levelScreen();

}  // namespace cr
