#pragma once
// How the autopilot drives: from where the vehicle is, where it should head and what the road
// does next, which controls to hold this frame. It steers with left and right as a thumb
// would (on past a few degrees off, off again near straight), lifts and brakes before bends,
// fires the boost on straights, backs out when it stops against something and tries past it
// on one side, then the other, and asks for the game's own help when the vehicle lies on its
// side, stays held up, has left the route for good or gets no further along it.
// Deterministic: the same situations in the same order give the same commands.
#include "autopilot/LevelReading.h"
#include "platform/core/Math.h"

namespace cr {

// What the vehicle in hand offers.
struct VehicleControls {
    bool throttle = true;  // an accelerate control; without one the vehicle drives on by itself
    // Its boost pushes along the world's -Z whatever way the vehicle faces, so it only helps
    // when the vehicle faces that way.
    bool boostAlongWorldMinusZ = false;
};

struct DriveSituation {
    VehicleState vehicle;
    Vec3 target;              // where to head now
    float turnAhead = 0;      // degrees the route turns within braking distance
    float straightAhead = 0;  // metres of route ahead that stay within a few degrees
    float offRoute = 0;       // metres from the route
    float progress = 0;       // metres along the route
    // On the road the route runs on: far from the straight line between checkpoints is not
    // lost there, and a winding road may take a while to get further along it.
    bool onRoad = false;
    bool boostReady = false;
    bool boostRunning = false;
    double now = 0;  // level time, seconds
};

struct DriveCommand {
    int steer = 0;  // -1 left, 0 straight, +1 right
    bool throttle = false;
    bool reverse = false;  // brakes while the vehicle rolls forward, then backs up
    bool boost = false;
    bool rightVehicle = false;  // set the vehicle back on its wheels where it is
    bool recover = false;       // have the game put it back on the route (costs a chance)
};

// How often it had to get out of trouble.
struct DriveTally {
    int backedOut = 0;  // held up, backed out and tried past
    int righted = 0;    // set back on its wheels
    int recovered = 0;  // asked the game to put it back on the route

    friend bool operator==(const DriveTally&, const DriveTally&) = default;
};

class DrivePolicy {
public:
    DriveCommand decide(const DriveSituation& situation, const VehicleControls& controls);
    // Where to aim for the situation's target: a few metres to one side of it for a while
    // after backing out, so the next try goes past what held it up. The caller may still
    // turn it round what it sees before it decides.
    Vec3 aimFor(const DriveSituation& situation) const;
    const DriveTally& tally() const { return tally_; }

    // Degrees from the vehicle's heading to the target, positive to the right.
    static float headingError(const VehicleState& vehicle, Vec3 target);
    // The fastest the vehicle should go into a bend that turns this many degrees.
    static float speedFor(float turnDegrees);

private:
    int steerFor(float error);
    bool stuck(const DriveSituation& s, bool drivingForward);
    bool lost(const DriveSituation& s);
    bool goingNowhere(const DriveSituation& s);

    int steer_ = 0;
    double slowSince_ = -1;
    double reverseUntil_ = -1;
    double tippedSince_ = -1;
    double lostSince_ = -1;
    float bestProgress_ = 0;
    double bestProgressAt_ = -1;  // none yet
    double lastHelp_ = -1e9;
    double firstStuck_ = -1e9;
    int stuckCount_ = 0;
    double dodgeUntil_ = -1;
    int dodgeSide_ = 1;
    DriveTally tally_;
};

}  // namespace cr
