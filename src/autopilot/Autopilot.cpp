#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "autopilot/RoadSense.h"
#include "frontend/MainMenuScreens.h"
#include "frontend/SpalshScreen.h"
#include "frontend/levelSelection.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiService.h"
#include "platform/world/CentreLine.h"
#include "platform/world/Road.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"

namespace cr {

namespace {

constexpr long kSettleFrames = 20;        // after a tap, for the panel it opens to come up
constexpr long kRecoveryStepFrames = 90;  // a step of the pause menu that does not come up
constexpr float kProgressMetres = 5;
// Further in one frame than any vehicle drives: it was put somewhere else (a recovery).
constexpr float kJumpMetres = 10;
// How far back along the course the vehicle is looked for, from where it was last frame.
constexpr float kLookBackMetres = 30;
// Between two points of a course laid along a road: bends come out smooth at any speed.
constexpr float kRoadSampleMetres = 4;

// Names of the driving controls, as the levels lay them out.
struct ControlNames {
    std::string_view left;
    std::string_view right;
    std::string_view reverse;
    std::string_view boost;
};

ControlNames namesFor(Controls controls) {
    if (controls == Controls::VehicleButtons) {
        return {"LeftButton", "RightButton", "ReverseButton", "BoostButton"};
    }
    return {"Left", "Right", "Brake", "Booster"};
}

}  // namespace

Autopilot::Autopilot(Services services, LevelPlan plan, PrintLine printLine)
    : services_(services), plan_(std::move(plan)), printLine_(std::move(printLine)) {}

std::vector<InputEvent> Autopilot::poll(long frame) {
    frame_ = frame;
    events_.clear();
    if (tapping_) {
        hold({});  // a tap is a finger down for one frame
        tapping_ = false;
    }
    if (keyUp_) {
        events_.emplace_back(KeyEvent{*keyUp_, false});
        keyUp_.reset();
    }
    if (end_) {
        hold({});
        return events_;
    }
    followScene();
    if (frame_ >= waitUntil_) {
        act();
    }
    if (!end_ && frame_ - lastProgress_ > kNoProgressFrames) {
        giveUp("no progress for " + std::to_string(kNoProgressFrames / 60) + " s in " +
               services_.scenes.currentName());
    }
    return events_;
}

// A new scene, or a new attempt at the same level: let go of everything and look again.
void Autopilot::followScene() {
    const int index = services_.scenes.currentIndex();
    const Handle<GameObject> screen = levelScreen();
    if (index == sceneIndex_ && screen == screenObject_) {
        return;
    }
    hold({});
    sceneIndex_ = index;
    screenObject_ = screen;
    screen_ = Screen::Unknown;
    recoveryStep_ = 0;
    progressed();
    waitUntil_ = std::max(waitUntil_, frame_ + 1);
    if (screen) {
        startAttempt(readLevel());
    }
}

Autopilot::Screen Autopilot::screenNow() {
    if (screen_ == Screen::Unknown || screen_ == Screen::Other) {
        const Scene& scene = services_.engine.scene();
        if (readLevel().live) {
            screen_ = Screen::Level;
        } else if (scene.findObjectOfType<SpalshScreen>() != nullptr) {
            screen_ = Screen::Splash;
        } else if (scene.findObjectOfType<MainMenuScreens>() != nullptr) {
            screen_ = Screen::Menu;
        } else {
            screen_ = Screen::Other;
        }
    }
    return screen_;
}

void Autopilot::act() {
    switch (screenNow()) {
        case Screen::Splash:
            onSplash();
            break;
        case Screen::Menu:
            onMenu();
            break;
        case Screen::Level:
            onLevel();
            break;
        case Screen::Unknown:
        case Screen::Other:
            break;
    }
}

void Autopilot::onSplash() {
    const Vec2 size = services_.ui.screenSize();
    tap(size * 0.5f, "the splash");
}

// The menus, in the order they come: the consent popup (yes), today's reward, Play, the
// vehicle on show, the level to play next, then the layout for it.
void Autopilot::onMenu() {
    const std::optional<LevelPlan::Next> next = plan_.next();
    if (!next) {
        end_ = AutoplayEnd{};
        return;
    }
    if (tapControl({"OK"}) || tapControl({"day1", "day2", "day3", "day4"}) ||
        tapControl({"Play"}) || tapControl({"Select"})) {
        return;
    }
    if (auto button = findLevelButton(services_.engine.scene(), services_.ui, next->level)) {
        tap(button->at(), button->object->path());
        return;
    }
    if (levelSelectionShown()) {
        // Its buttons are all it offers: without an open one for the level, nothing will do.
        const BuildEntry* entry = services_.scenes.buildList().byIndex(next->level);
        giveUp("the level selection has no open button for level " + std::to_string(next->level) +
               (entry != nullptr ? " (" + entry->name + ")" : ""));
        return;
    }
    tapControl({next->stick ? "JoyStickMode" : "ButtonMode"});
}

// From where the vehicle stands along the road the checkpoints are on, from its start to its
// finish; without one, straight from checkpoint to checkpoint. Each checkpoint and the finish
// then have their place along it.
void Autopilot::layCourse(Vec3 start) {
    std::vector<Vec3> points{start};
    if (const Road* road = route_.road.get()) {
        const CentreLine line = road->line();
        const Transform& pose = road->gameObject().transform();
        const float end = road->finish >= 0 ? std::min(road->finish, line.length()) : line.length();
        for (float along = std::max(0.0f, road->start); along < end; along += kRoadSampleMetres) {
            points.push_back(pose.transformPoint(line.frameAt(along).position));
        }
        points.push_back(pose.transformPoint(line.frameAt(end).position));
    } else {
        points.insert(points.end(), route_.gatePositions.begin(), route_.gatePositions.end());
        if (route_.finish) {
            points.push_back(*route_.finish);
        }
    }
    course_ = Course(std::move(points));
    gateAlong_.clear();
    float from = 0;
    for (const Vec3& gate : route_.gatePositions) {
        from = course_.nearest(gate, from, course_.length());
        gateAlong_.push_back(from);
    }
    finishAlong_ =
        route_.finish ? course_.nearest(*route_.finish, from, course_.length()) : course_.length();
}

bool Autopilot::levelSelectionShown() const {
    const levelSelection* panel = services_.engine.scene().findObjectOfType<levelSelection>();
    return panel != nullptr && panel->gameObject().activeInHierarchy();
}

void Autopilot::startAttempt(const LevelState& level) {
    const int index = sceneIndex_;
    if (++attempts_[index] > kMostAttempts) {
        giveUp("could not finish " + services_.scenes.currentName() + " in " +
               std::to_string(kMostAttempts) + " attempts");
        return;
    }
    route_ = findRoute(services_.engine.scene());
    layCourse(level.vehicle.position);
    pastTally_ = tally();
    policy_ = DrivePolicy();
    controls_.reset();
    coinsAtStart_ = GlobalVariable::totCoin;
    reported_ = false;
    bestProgress_ = 0;
    bestGate_ = 0;
    along_.reset();
}

DriveTally Autopilot::tally() const {
    const DriveTally& now = policy_.tally();
    return {pastTally_.backedOut + now.backedOut, pastTally_.righted + now.righted,
            pastTally_.recovered + now.recovered};
}

void Autopilot::onLevel() {
    const LevelState level = readLevel();
    if (!level.live) {
        hold({});
        return;
    }
    if (level.finishShown) {
        if (!reported_) {
            report(level, true);
        }
        leaveFinishedLevel();
        return;
    }
    if (level.gameOverShown || level.failShown) {
        if (!reported_) {
            report(level, false);
        }
        tapControl({"PlayAgain"});
        return;
    }
    if (level.finishing) {
        hold({});  // over the line: the vehicle is held, the panel is on its way
        return;
    }
    if (recoveryStep_ > 0) {
        recover();
        return;
    }
    if (level.pauseShown) {
        tapControl({"Resume"});
        return;
    }
    drive(level);
}

std::optional<Controls> Autopilot::controlsShown() const {
    const Scene& scene = services_.engine.scene();
    const UiService& ui = services_.ui;
    if (findControl(scene, ui, {"AccelerateButton"})) {
        return Controls::VehicleButtons;
    }
    if (findControl(scene, ui, {"Stick"})) {
        return Controls::CarStick;
    }
    if (findControl(scene, ui, {"Left"})) {
        return Controls::CarButtons;
    }
    return std::nullopt;
}

// Where to head: along the course a little ahead of the vehicle, never far past the
// checkpoint still to pass, and back to it when the vehicle went by without it counting. The
// vehicle is looked for near where it was last; put back somewhere, anywhere before that
// checkpoint, so it follows the course from there.
DriveSituation Autopilot::situation(const LevelState& level) {
    DriveSituation s;
    s.vehicle = level.vehicle;
    s.boostReady = level.boostReady;
    s.boostRunning = level.boostRunning;
    s.now = services_.engine.time().levelTime();
    const std::size_t gate = route_.nextGate();
    const bool aGate = gate < route_.gates.size();
    const float to = aGate ? gateAlong_[gate] : finishAlong_;
    const Vec3 goal = aGate ? route_.gatePositions[gate] : course_.pointAt(finishAlong_);
    const Vec3 position = level.vehicle.position;
    const bool jumped = !along_ || flat(position - lastPosition_).length() > kJumpMetres;
    const float from = jumped ? 0.0f : std::max(0.0f, *along_ - kLookBackMetres);
    const float along = course_.nearest(position, std::min(from, to), to);
    along_ = along;
    lastPosition_ = position;
    const float speed = std::abs(level.vehicle.speed);
    const float lookAhead = std::clamp(6.0f + 0.5f * speed, 6.0f, 18.0f);
    float aim = along + lookAhead;
    if (aGate) {
        aim = std::min(aim, to + 0.25f * lookAhead);
    }
    s.target = course_.pointAt(aim);
    if (aGate) {
        const Vec3 past = flat(level.vehicle.position - goal);
        if (dot(past, course_.directionAt(to - 0.01f)) > 3.0f) {
            s.target = goal;
        }
    }
    s.turnAhead = course_.turnAhead(along, 10.0f + 1.5f * speed);
    s.target = policy_.aimFor(s);
    keepClear(level, s, goal);
    s.straightAhead = course_.turnAhead(along, 40.0f) < 8.0f ? 40.0f + 1.0f : 0.0f;
    s.offRoute = flat(level.vehicle.position - course_.pointAt(along)).length();
    s.progress = along;

    if (along > bestProgress_ + kProgressMetres || gate > bestGate_) {
        bestProgress_ = std::max(bestProgress_, along);
        bestGate_ = std::max(bestGate_, gate);
        progressed();
    }
    return s;
}

// The way to the target may run into a wall, off the road or over a drop (a barrier on the
// inside of a bend, a prop, a gap): then head the best clear way instead, slowing as for the
// sharper of the two turns. The road is the ground under the checkpoint ahead.
void Autopilot::keepClear(const LevelState& level, DriveSituation& s, Vec3 routeGround) {
    if (level.vehicleObject == nullptr) {
        return;
    }
    PhysicsWorld& physics = services_.engine.get<PhysicsWorld>();
    std::vector<const GameObject*> goals;
    for (const auto* list : {&route_.gates, &route_.finishes}) {
        for (const Handle<GameObject>& goal : *list) {
            if (const GameObject* object = goal.get()) {
                goals.push_back(object);
            }
        }
    }
    const float wanted = DrivePolicy::headingError(level.vehicle, s.target);
    const float speed = std::abs(level.vehicle.speed);
    const float reach = std::clamp(8.0f + 0.8f * speed, 8.0f, 24.0f);
    RoadSense sense(physics, *level.vehicleObject, std::move(goals), routeGround);
    s.onRoad = sense.onRoad(level.vehicle);
    const float heading = sense.clearHeading(level.vehicle, wanted, reach);
    if (heading == wanted) {
        return;
    }
    const Vec3 position = level.vehicle.position;
    const float distance = std::max(flat(s.target - position).length(), reach);
    s.target = position + RoadSense::direction(level.vehicle, heading) * distance;
    // Kept from turning towards the target for now: the turn is still to come, so slow for it.
    s.turnAhead = std::max({s.turnAhead, std::abs(heading), std::abs(wanted)});
}

void Autopilot::drive(const LevelState& level) {
    const std::optional<Controls> controls = controlsShown();
    if (!controls || course_.pointCount() < 2) {
        hold({});  // the opening: the controls are not up yet
        return;
    }
    controls_ = controls;
    VehicleControls offers;
    offers.throttle = *controls == Controls::VehicleButtons;
    offers.boostAlongWorldMinusZ = *controls == Controls::VehicleButtons;
    const DriveCommand command = policy_.decide(situation(level), offers);
    if (command.recover || (command.rightVehicle && *controls != Controls::VehicleButtons)) {
        hold({});
        recoveryStep_ = 1;
        recoveryStepSince_ = frame_;
        return;
    }
    if (command.rightVehicle) {
        pressKey(Key::Return);  // the vehicle's own righting
    }
    holdFor(command, *controls);
}

void Autopilot::holdFor(const DriveCommand& command, Controls controls) {
    const Scene& scene = services_.engine.scene();
    const UiService& ui = services_.ui;
    const ControlNames names = namesFor(controls);
    std::map<std::string, Vec2> wanted;
    auto want = [&](const std::string& what, std::string_view name) {
        if (auto control = findControl(scene, ui, {name})) {
            wanted[what] = control->at();
        }
    };
    if (command.steer != 0 && controls == Controls::CarStick) {
        // The stick reads where the finger is: put it down on the middle, then push it over.
        if (auto stick = findControl(scene, ui, {"Stick"})) {
            const Vec2 push{stick->rect.width * 0.4f * static_cast<float>(command.steer), 0};
            wanted["steer"] = fingers_.holding("steer") ? stick->at() + push : stick->at();
        }
    } else if (command.steer != 0) {
        want(command.steer < 0 ? "left" : "right", command.steer < 0 ? names.left : names.right);
    }
    if (command.throttle) {
        want("throttle", "AccelerateButton");
    }
    if (command.reverse) {
        want("reverse", names.reverse);
    }
    if (command.boost) {
        want("boost", names.boost);
    }
    hold(wanted);
}

// The game's own way back onto the route: pause, replay from the last checkpoint (a chance),
// resume. Without a chance left there is no replay, and the pause is simply lifted again.
void Autopilot::recover() {
    if (frame_ - recoveryStepSince_ > kRecoveryStepFrames) {
        recoveryStep_ = recoveryStep_ < 3 ? 3 : 0;
        recoveryStepSince_ = frame_;
        return;
    }
    const std::initializer_list<std::string_view> step1{"Pause"};
    const std::initializer_list<std::string_view> step2{"Replay"};
    const std::initializer_list<std::string_view> step3{"Resume"};
    const auto names = recoveryStep_ == 1 ? step1 : recoveryStep_ == 2 ? step2 : step3;
    if (tapControl(names)) {
        recoveryStep_ = recoveryStep_ < 3 ? recoveryStep_ + 1 : 0;
        recoveryStepSince_ = frame_;
    } else if (recoveryStep_ == 2 &&
               findControl(services_.engine.scene(), services_.ui, {"Resume"})) {
        recoveryStep_ = 3;  // no replay left: only resume
    }
}

void Autopilot::report(const LevelState& level, bool finished) {
    reported_ = true;
    const Controls controls = controls_.value_or(
        level.controller == Controller::Car ? Controls::CarButtons : Controls::VehicleButtons);
    if (finished) {
        plan_.finished(sceneIndex_, controls);
    }
    const nlohmann::ordered_json line = {{"level", sceneIndex_},
                                         {"scene", services_.scenes.currentName()},
                                         {"controller", controllerName(controls)},
                                         {"controls", layoutName(controls)},
                                         {"finished", finished},
                                         {"raceTime", level.raceTime},
                                         {"coinsPickedUp", GlobalVariable::totCoin - coinsAtStart_},
                                         {"chancesLeft", level.chancesLeft},
                                         {"wallet", readSetting(services_.store, keys::TotalCoins)},
                                         {"Unlock", readSetting(services_.store, keys::Unlock)}};
    if (printLine_) {
        printLine_(line.dump());
    }
    progressed();
}

// On to the next level straight from the panel when it is the next in build order, else by
// way of the menu, where the level and its layout are chosen.
void Autopilot::leaveFinishedLevel() {
    const std::optional<LevelPlan::Next> next = plan_.next();
    if (!next) {
        end_ = AutoplayEnd{};
        return;
    }
    if (next->level == sceneIndex_ + 1 && !next->stick) {
        tapControl({"NextLevel"});
    } else {
        tapControl({"Home"});
    }
}

bool Autopilot::tapControl(std::initializer_list<std::string_view> names) {
    if (auto control = findControl(services_.engine.scene(), services_.ui, names)) {
        tap(control->at(), control->object->path());
        return true;
    }
    return false;
}

// A control not pressed since the run last got on counts as getting on; pressing the same ones
// round and round does not.
void Autopilot::tap(Vec2 at, const std::string& what) {
    hold({{"tap", at}});
    tapping_ = true;
    waitUntil_ = frame_ + kSettleFrames;
    if (tappedSinceProgress_.insert(what).second) {
        lastProgress_ = frame_;
    }
}

void Autopilot::hold(const std::map<std::string, Vec2>& wanted) {
    std::vector<InputEvent> changes = fingers_.hold(wanted);
    events_.insert(events_.end(), changes.begin(), changes.end());
}

void Autopilot::pressKey(int code) {
    events_.emplace_back(KeyEvent{code, true});
    keyUp_ = code;
}

void Autopilot::giveUp(const std::string& why) {
    hold({});
    end_ = AutoplayEnd{3, "autoplay gave up: " + why};
}

}  // namespace cr
