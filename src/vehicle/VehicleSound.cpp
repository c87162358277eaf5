/*
 * Drives a vehicle's engine loop, tyre squeal and impact knocks. start gathers the tuning, wheels
 * and base volumes; each fixedUpdate reads the vehicle and advances the smoothed load, gearbox
 * state and squeal; update turns those into volume and pitch on the audio sources. Collisions take
 * their own path and play one-shot clips. The loops and the knocks both obey the engine switch.
 */
#include "vehicle/VehicleSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/VehicleController.h"
#include "state/SoundController.h"
#include "vehicle/Car.h"

namespace cr {

namespace {

constexpr float kLoadEaseSeconds = 0.15f;
constexpr float kSquealEaseSeconds = 0.06f;
constexpr double kImpactGapSeconds = 0.12;  // one knock for a scrape, not one a step

// Closes a share of the gap that depends on elapsed time: with a 0.15 s constant, a 0.02 s step
// covers about 12% of it. The constant must be above zero.
float ease(float value, float target, float seconds, float timeConstant) {
    return value + (target - value) * (1.0f - std::exp(-std::max(0.0f, seconds) / timeConstant));
}

// When from and to are equal or reversed there is no slope to divide by, so it becomes a step that
// switches at to.
float ramp(float from, float to, float value) {
    return to > from     ? std::clamp((value - from) / (to - from), 0.0f, 1.0f)
           : value >= to ? 1.0f
                         : 0.0f;
}

}  // namespace

void VehicleSound::start() {
    tuning_.ratios = gearRatios;
    tuning_.finalDrive = finalDrive;
    tuning_.idleRpm = idleRpm;
    tuning_.upshiftRpm = upshiftRpm;
    tuning_.downshiftRpm = downshiftRpm;
    tuning_.redlineRpm = redlineRpm;
    // Wheels already listed win; otherwise they come from the VehicleController, or from Car when
    // there is no controller.
    if (wheels.empty()) {
        if (const VehicleController* controller = gameObject().getComponent<VehicleController>()) {
            wheels = controller->frontWheels;
            wheels.insert(wheels.end(), controller->rearWheels.begin(),
                          controller->rearWheels.end());
        } else if (const Car* car = gameObject().getComponent<Car>()) {
            wheels = car->wheelColliders;
        }
    }
    // The first wheel that still exists sets the radius; with none, the tuning's default stays.
    for (const Handle<WheelCollider>& w : wheels) {
        if (const WheelCollider* wheel = w.get()) {
            tuning_.wheelRadius = wheel->radius;
            break;
        }
    }
    // The scene's volumes are the loudest each loop gets; the vehicle sets shares of them.
    if (const AudioSource* loop = engine.get()) {
        engineVolume_ = loop->volume;
    }
    if (const AudioSource* loop = tyres.get()) {
        tyreVolume_ = loop->volume;
    }
}

VehicleSound::Reading VehicleSound::readVehicle() const {
    // Looks in the same order as start. The absolute value makes reverse throttle load the engine
    // just as forward throttle does.
    if (const VehicleController* controller = gameObject().getComponent<VehicleController>()) {
        return {controller->forwardSpeed(), std::abs(controller->throttle())};
    }
    if (const Car* car = gameObject().getComponent<Car>()) {
        return {car->forwardSpeed(), std::abs(car->accelerate)};
    }
    return {};
}

// Reports the largest sideways slip among wheels touching the ground, so one sliding wheel is
// enough to squeal. One wheel in contact counts as grounded.
void VehicleSound::readWheels(bool& grounded, float& slip) const {
    grounded = false;
    slip = 0;
    for (const Handle<WheelCollider>& w : wheels) {
        const WheelCollider* wheel = w.get();
        WheelHit hit;
        if (wheel != nullptr && wheel->isActiveAndEnabled() && wheel->getGroundHit(hit)) {
            grounded = true;
            slip = std::max(slip, std::abs(hit.sidewaysSlip));
        }
    }
}

void VehicleSound::fixedUpdate() {
    const float dt = time().stepSeconds();
    const Reading vehicle = readVehicle();
    bool grounded = false;
    readWheels(grounded, slip_);
    // A vehicle with no wheels to ask is taken to be on the road.
    if (wheels.empty()) {
        grounded = true;
    }
    // Load is eased before the gearbox step because it serves as the throttle there, so a stabbed
    // pedal swells the revs instead of jerking them.
    load_ = ease(load_, std::min(1.0f, vehicle.throttle), dt, kLoadEaseSeconds);
    state_ = stepEngine(tuning_, state_, {vehicle.speed, load_, grounded}, dt);
    // Off the ground the target is 0, so a squeal fades out over a few steps and does not cut off.
    squeal_ =
        ease(squeal_, grounded ? ramp(slipStart, slipFull, slip_) : 0.0f, dt, kSquealEaseSeconds);
}

float VehicleSound::enginePitch() const {
    // Idle stands in until the first physics step has set the revs. A loop recorded at 3000 rpm
    // plays at pitch 1.5 for 4500.
    const float rpm = state_.rpm > 0 ? state_.rpm : tuning_.idleRpm;
    return loopRpm > 0 ? rpm / loopRpm : 1.0f;
}

// The shared carEngine source acts as the switch. With no controller or no such source, the sound
// counts as on.
bool VehicleSound::engineSwitchedOn() const {
    const SoundController* sound = SoundController::Static.get();
    const AudioSource* loop = sound != nullptr ? sound->carEngine.get() : nullptr;
    return loop == nullptr || loop->isActiveAndEnabled();
}

void VehicleSound::follow(const Handle<AudioSource>& source, bool on, float volume,
                          float pitch) const {
    AudioSource* loop = source.get();
    if (loop == nullptr) {
        return;
    }
    // Volume and pitch are set before enabling, so a loop that starts here does not begin with
    // stale values.
    loop->volume = volume;
    loop->pitch = pitch;
    // Switching the component is what starts and stops a loop that plays when enabled.
    if (loop->enabled() != on) {
        loop->setEnabled(on);
    }
}

void VehicleSound::update() {
    const bool on = engineSwitchedOn();
    // idleVolume is the share heard with no load: at 0.4, half load gives 0.7 and full load 1.
    const float throttleShare = idleVolume + (1.0f - idleVolume) * load_;
    follow(engine, on, engineVolume_ * throttleShare, enginePitch());
    // The squeal rises a little in pitch with the slide, as a tyre's howl does.
    follow(tyres, on, tyreVolume_ * squeal_, 0.95f + 0.1f * ramp(slipStart, 2 * slipFull, slip_));
}

void VehicleSound::onCollisionEnter(const Collision& collision) {
    AudioSource* knock = impacts.get();
    const double now = time().levelTime();
    // A negative lastImpact_ skips the gap test.
    if (knock == nullptr || !engineSwitchedOn() ||
        (lastImpact_ >= 0 && now - lastImpact_ < kImpactGapSeconds)) {
        return;
    }
    // The closing speed along the contact: a scrape along a wall is a soft knock at most.
    float closing = 0;
    for (const ContactPoint& contact : collision.contacts) {
        closing = std::max(closing, std::abs(dot(collision.relativeVelocity, contact.normal)));
    }
    // With no contact normals to measure along, the whole relative speed counts.
    if (collision.contacts.empty()) {
        closing = collision.relativeVelocity.length();
    }
    if (closing < impactStart) {
        return;
    }
    // A hard knock falls back to the soft clip when no hard one is set.
    const AudioClip& clip = closing >= impactHard && hardImpact ? hardImpact : softImpact;
    // Loudness runs from 0.25 at impactStart to 1 at impactFull; halfway between them it is 0.625.
    const float loudness = 0.25f + 0.75f * ramp(impactStart, impactFull, closing);
    knock->PlayOneShot(clip, loudness);
    // Only a knock that was played starts the gap, so a faint touch cannot mute the real hit that
    // follows.
    lastImpact_ = now;
}

}  // namespace cr
