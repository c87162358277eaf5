#include "autopilot/DrivePolicy.h"

#include <algorithm>
#include <cmath>

#include "autopilot/Course.h"

namespace cr {

namespace {

constexpr float kSteerOnDegrees = 4.0f;   // start turning past this far off
constexpr float kSteerOffDegrees = 1.5f;  // straighten up once this close
constexpr float kSlowSpeed = 1.0f;        // m/s: below this with the throttle on, it is held up
constexpr double kStuckSeconds = 1.5;
constexpr double kBackUpSeconds = 1.2;
// After backing out, the next try aims this far to one side for a while: round whatever held
// it up, the other side each time.
constexpr float kDodgeMetres = 5;
constexpr double kDodgeSeconds = 2;
constexpr int kStuckTriesBeforeHelp = 3;
constexpr double kStuckWindowSeconds = 20;
constexpr float kTippedUp = 0.5f;  // the roof's share of up, below which it lies on its side
constexpr double kTippedSeconds = 1.0;
constexpr float kLostMetres = 40;
constexpr double kLostSeconds = 3;
constexpr double kHelpGapSeconds = 4;  // between two asks for the game's help
// Moving but getting no further along the route (round and round, along a wall): this long.
constexpr double kNowhereSeconds = 12;
constexpr double kNowhereOnRoadSeconds = 30;
constexpr float kFurtherMetres = 3;
// Further back than this at once: put back by a recovery, so counted afresh from there.
constexpr float kSetBackMetres = 20;

}  // namespace

float DrivePolicy::headingError(const VehicleState& vehicle, Vec3 target) {
    const Vec3 to = flat(target - vehicle.position);
    const float ahead = dot(to, flat(vehicle.forward));
    const float aside = dot(to, flat(vehicle.right));
    if (std::abs(ahead) < 1e-5f && std::abs(aside) < 1e-5f) {
        return 0;
    }
    return std::atan2(aside, ahead) * kRadToDeg;
}

float DrivePolicy::speedFor(float turnDegrees) {
    if (turnDegrees <= 15) {
        return 40;
    }
    return lerp(26.0f, 8.0f, clamp01((turnDegrees - 15) / 75));
}

int DrivePolicy::steerFor(float error) {
    if (error > kSteerOnDegrees) {
        steer_ = 1;
    } else if (error < -kSteerOnDegrees) {
        steer_ = -1;
    } else if (std::abs(error) < kSteerOffDegrees) {
        steer_ = 0;
    } else if (steer_ != 0 && (error > 0) != (steer_ > 0)) {
        steer_ = 0;  // swung past straight: let go rather than hold the wrong lock
    }
    return steer_;
}

bool DrivePolicy::stuck(const DriveSituation& s, bool drivingForward) {
    if (!drivingForward || std::abs(s.vehicle.speed) >= kSlowSpeed) {
        slowSince_ = -1;
        return false;
    }
    if (slowSince_ < 0) {
        slowSince_ = s.now;
    }
    return s.now - slowSince_ >= kStuckSeconds;
}

bool DrivePolicy::lost(const DriveSituation& s) {
    if (s.offRoute <= kLostMetres || s.onRoad) {
        lostSince_ = -1;
        return false;
    }
    if (lostSince_ < 0) {
        lostSince_ = s.now;
    }
    return s.now - lostSince_ >= kLostSeconds && s.now - lastHelp_ >= kHelpGapSeconds;
}

Vec3 DrivePolicy::aimFor(const DriveSituation& s) const {
    if (s.now >= dodgeUntil_) {
        return s.target;
    }
    const Vec3 to = flat(s.target - s.vehicle.position).normalized();
    return s.target + cross(Vec3::up(), to) * (kDodgeMetres * static_cast<float>(dodgeSide_));
}

bool DrivePolicy::goingNowhere(const DriveSituation& s) {
    if (bestProgressAt_ < 0 || s.progress > bestProgress_ + kFurtherMetres ||
        s.progress < bestProgress_ - kSetBackMetres) {
        bestProgress_ = s.progress;
        bestProgressAt_ = s.now;
        return false;
    }
    const double patience = s.onRoad ? kNowhereOnRoadSeconds : kNowhereSeconds;
    if (s.now - bestProgressAt_ < patience || s.now - lastHelp_ < kHelpGapSeconds) {
        return false;
    }
    bestProgressAt_ = s.now;
    return true;
}

DriveCommand DrivePolicy::decide(const DriveSituation& s, const VehicleControls& controls) {
    DriveCommand command;
    const float error = headingError(s.vehicle, s.target);

    // On its side or its roof: set it upright where it is.
    if (s.vehicle.up.y < kTippedUp) {
        if (tippedSince_ < 0) {
            tippedSince_ = s.now;
        }
        if (s.now - tippedSince_ >= kTippedSeconds && s.now - lastHelp_ >= kHelpGapSeconds) {
            command.rightVehicle = true;
            tally_.righted += 1;
            lastHelp_ = s.now;
            tippedSince_ = -1;
        }
        return command;
    }
    tippedSince_ = -1;

    if (lost(s) || goingNowhere(s)) {
        command.recover = true;
        tally_.recovered += 1;
        lastHelp_ = s.now;
        lostSince_ = -1;
        return command;
    }

    // Backing out: the nose swings towards the target with the wheel turned the other way.
    if (s.now < reverseUntil_) {
        command.reverse = true;
        command.steer = error > 10 ? -1 : error < -10 ? 1 : 0;
        return command;
    }

    command.steer = steerFor(error);
    float limit = speedFor(s.turnAhead);
    if (std::abs(error) > 45) {
        limit = std::min(limit, 8.0f);
    }
    const float speed = s.vehicle.speed;
    if (controls.throttle) {
        command.throttle = speed < limit;
        command.reverse = speed > limit + 3 && speed > 2;
    } else {
        // Driving on by itself: the brake is the only way to slow, and it stops dead.
        command.reverse = speed > limit + 3;
    }
    const bool drivingForward = !command.reverse && (command.throttle || !controls.throttle);
    if (stuck(s, drivingForward)) {
        slowSince_ = -1;
        if (s.now - firstStuck_ > kStuckWindowSeconds) {
            firstStuck_ = s.now;
            stuckCount_ = 0;
        }
        command = {};
        if (stuckCount_ >= kStuckTriesBeforeHelp) {
            // Backing out did not free it: the game's own way back.
            command.recover = true;
            tally_.recovered += 1;
            lastHelp_ = s.now;
            stuckCount_ = 0;
            return command;
        }
        stuckCount_ += 1;
        tally_.backedOut += 1;
        reverseUntil_ = s.now + kBackUpSeconds;
        dodgeSide_ = -dodgeSide_;
        dodgeUntil_ = reverseUntil_ + kDodgeSeconds;
        command.reverse = true;
        return command;
    }

    const bool facesBoost = !controls.boostAlongWorldMinusZ || s.vehicle.forward.z < -0.9f;
    const bool straight = std::abs(error) < 4 && s.turnAhead < 8 && s.straightAhead > 40 &&
                          s.offRoute < 3 && speed > 4 && !command.reverse && facesBoost;
    command.boost = straight && (s.boostRunning || s.boostReady);
    return command;
}

}  // namespace cr
