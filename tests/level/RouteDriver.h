#pragma once
// A plain driver for the levels built on a road, on the keyboard: it steers for a point a
// little way ahead on the road's centre line and lifts off (or brakes) before a bend that is
// tighter than its speed allows. It reads the road and the car's pose, and only presses keys,
// so what it drives a player can drive; every key it presses is kept as a timeline that the
// game replays with --input.
#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/GameController.h"
#include "level/LevelTestKit.h"
#include "platform/input/KeyCode.h"
#include "platform/input/TimelineFormat.h"
#include "platform/physics/RigidBody.h"
#include "platform/world/Road.h"
#include "vehicle/Car.h"

namespace cr::testing {

struct DriveStyle {
    float grip = 6.5f;       // sideways metres per second squared it takes a bend at
    float braking = 7.0f;    // metres per second squared it slows at
    float lookAhead = 9.0f;  // metres ahead it steers for, plus lookPerSpeed a m/s
    float lookPerSpeed = 0.45f;
    float deadBand = 1.5f;  // degrees either side it leaves the steering alone
};

class RouteDriver {
public:
    explicit RouteDriver(LevelTestKit& kit, DriveStyle style = {}) : kit_(kit), style_(style) {}

    // Finds the road and the car; false when the level has no road or no chosen car.
    bool begin() {
        road_ = kit_.scene().findObjectOfType<Road>(true);
        const GameController* game = GameController::Static.get();
        if (road_ == nullptr || game == nullptr || game->playerobject.get() == nullptr) {
            return false;
        }
        car_ = game->playerobject;
        line_ = road_->line();
        origin_ = road_->gameObject().transform().position();
        along_ = road_->start;
        return true;
    }

    // Drives until the level's finish sequence starts, or `seconds` of level time have passed.
    bool driveFor(double seconds) {
        const long last = frame() + static_cast<long>(seconds * 60.0);
        while (frame() < last) {
            if (finished()) {
                release();
                return true;
            }
            steer();
            kit_.frame();
        }
        release();
        return finished();
    }

    bool finished() const {
        const Ace_IngameUiControl* ui = Ace_IngameUiControl::Static.get();
        return ui != nullptr && ui->doOnce;
    }
    float along() const { return along_; }
    const Timeline& timeline() const { return timeline_; }

private:
    long frame() const { return static_cast<long>(kit_.engine.time().frameCount()); }

    void steer() {
        GameObject* car = car_.get();
        if (car == nullptr) {
            return;
        }
        const Vec3 at = car->transform().position();
        follow(at);
        const RigidBody* body = car->getComponent<RigidBody>();
        const Vec3 forward = flat(car->transform().forward());
        const float speed = body != nullptr ? dot(body->velocity(), forward) : 0.0f;

        const float reach = style_.lookAhead + style_.lookPerSpeed * std::max(speed, 0.0f);
        const Vec3 target =
            origin_ + line_.frameAt(std::min(along_ + reach, line_.length())).position;
        const Vec3 towards = flat(target - at);
        const Vec3 right = cross(Vec3::up(), forward);
        const float degrees = std::atan2(dot(towards, right), dot(towards, forward)) / kDegToRad;
        hold(Key::Left, degrees < -style_.deadBand);
        hold(Key::Right, degrees > style_.deadBand);

        // The game's own car drives itself at full throttle: it only steers.
        if (car->getComponent<Car>() != nullptr) {
            return;
        }
        const float allowed = allowedSpeed();
        hold(Key::Up, speed < allowed);
        hold(Key::Down, speed > allowed + 2.0f);
    }

    // The fastest speed from which every bend of the next stretch can still be taken.
    float allowedSpeed() const {
        float allowed = 1e9f;
        for (float ahead = 0; ahead <= 120; ahead += 4) {
            const float radius = radiusAt(along_ + ahead);
            const float bend = std::sqrt(style_.grip * radius);
            allowed = std::min(allowed, std::sqrt(bend * bend + 2 * style_.braking * ahead));
        }
        return std::max(allowed, 6.0f);
    }

    float radiusAt(float distance) const {
        const float end = line_.length();
        const Vec3 a = flat(line_.frameAt(std::clamp(distance - 4, 0.0f, end)).forward);
        const Vec3 b = flat(line_.frameAt(std::clamp(distance + 4, 0.0f, end)).forward);
        const float turn = std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
        return turn > 1e-4f ? 8.0f / turn : 1e6f;
    }

    // The distance along the road nearest the car: searched near the last one found, and over
    // the whole road when the car is far from there (put back on a recovery point).
    void follow(Vec3 at) {
        const float end = line_.length();
        if (!nearest(at, std::max(0.0f, along_ - 10), std::min(end, along_ + 40), 0.5f, 15)) {
            nearest(at, 0, end, 1.0f, 1e9f);
        }
    }

    bool nearest(Vec3 at, float from, float to, float step, float within) {
        float best = along_;
        float bestGap = within * within;
        bool found = false;
        for (float d = from; d <= to; d += step) {
            const Vec3 off = origin_ + line_.frameAt(d).position - at;
            const float gap = off.x * off.x + off.z * off.z;
            if (gap < bestGap) {
                bestGap = gap;
                best = d;
                found = true;
            }
        }
        along_ = found ? best : along_;
        return found;
    }

    void hold(int key, bool down) {
        bool& held = key == Key::Left    ? left_
                     : key == Key::Right ? right_
                     : key == Key::Up    ? up_
                                         : down_;
        if (held == down) {
            return;
        }
        held = down;
        kit_.send(KeyEvent{key, down});
        timeline_.push_back({frame(), KeyEvent{key, down}});
    }

    void release() {
        for (int key : {Key::Left, Key::Right, Key::Up, Key::Down}) {
            hold(key, false);
        }
    }

    static Vec3 flat(Vec3 v) {
        const Vec3 level{v.x, 0, v.z};
        return level.lengthSquared() > 1e-12f ? level.normalized() : Vec3::forward();
    }

    LevelTestKit& kit_;
    DriveStyle style_;
    const Road* road_ = nullptr;
    Handle<GameObject> car_;
    CentreLine line_{{}, 10};
    Vec3 origin_;
    float along_ = 0;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    Timeline timeline_;
};

}  // namespace cr::testing
