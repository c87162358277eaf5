#pragma once
// What the player's vehicle sounds like: an engine loop whose playback rate follows the rpm of
// a simulated gearbox (rising with speed, dropping at each shift), a tyre squeal that swells
// with the wheels' sideways slide, and a knock on every contact, louder and harder-edged the
// faster the two sides met. It reads the vehicle (its VehicleController or Car on the same
// object) and never drives it. The engine is heard only while the sound controller's engine
// loop is switched on, so the game's pause, game over and finish silence it as before.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/EngineGearbox.h"

namespace cr {

class VehicleSound : public Behaviour {
public:
    Handle<AudioSource> engine;   // looping; its volume is the engine's loudest
    Handle<AudioSource> tyres;    // looping; its volume is the squeal at full slide
    Handle<AudioSource> impacts;  // plays the knocks as one-shots
    AudioClip softImpact;
    AudioClip hardImpact;
    std::vector<Handle<WheelCollider>> wheels;  // empty: the vehicle controller's or car's

    std::vector<float> gearRatios{3.3f, 2.1f, 1.5f, 1.15f, 0.92f};
    float finalDrive = 7.2f;
    float idleRpm = 900;
    float upshiftRpm = 5800;
    float downshiftRpm = 2800;
    float redlineRpm = 6800;
    float loopRpm = 3150;      // the rpm the engine loop was made at (playback rate 1)
    float idleVolume = 0.55f;  // share of the engine's volume with the throttle up
    float slipStart = 1.5f;    // metres per second sideways where the squeal begins
    float slipFull = 5.0f;     // and where it is at full volume
    float impactStart = 1.5f;  // metres per second of closing speed for the softest knock
    float impactHard = 7.0f;   // from here the hard knock
    float impactFull = 14.0f;  // at full volume

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

    int gear() const { return state_.gear; }
    float rpm() const { return state_.rpm; }
    // The engine loop's playback rate: the rpm over the loop's own.
    float enginePitch() const;
    const GearboxTuning& tuning() const { return tuning_; }
    // 0..1 of the squeal's volume, from the wheels' slide.
    float squeal() const { return squeal_; }
    // The fastest sideways slide of a grounded wheel in the last step, metres per second.
    float slip() const { return slip_; }

    static void describe(Describe<VehicleSound>& d) {
        d.field("engine", &VehicleSound::engine)
            .field("tyres", &VehicleSound::tyres)
            .field("impacts", &VehicleSound::impacts)
            .field("softImpact", &VehicleSound::softImpact)
            .field("hardImpact", &VehicleSound::hardImpact)
            .field("wheels", &VehicleSound::wheels)
            .field("gearRatios", &VehicleSound::gearRatios)
            .field("finalDrive", &VehicleSound::finalDrive)
            .field("idleRpm", &VehicleSound::idleRpm)
            .field("upshiftRpm", &VehicleSound::upshiftRpm)
            .field("downshiftRpm", &VehicleSound::downshiftRpm)
            .field("redlineRpm", &VehicleSound::redlineRpm)
            .field("loopRpm", &VehicleSound::loopRpm)
            .field("idleVolume", &VehicleSound::idleVolume)
            .field("slipStart", &VehicleSound::slipStart)
            .field("slipFull", &VehicleSound::slipFull)
            .field("impactStart", &VehicleSound::impactStart)
            .field("impactHard", &VehicleSound::impactHard)
            .field("impactFull", &VehicleSound::impactFull);
    }

private:
    struct Reading {
        float speed = 0;
        float throttle = 0;
    };
    Reading readVehicle() const;
    void readWheels(bool& grounded, float& slip) const;
    bool engineSwitchedOn() const;

    void follow(const Handle<AudioSource>& source, bool on, float volume, float pitch) const;

    GearboxTuning tuning_;  // from the fields above when the vehicle starts
    EngineState state_;
    float load_ = 0;  // the throttle, eased
    float squeal_ = 0;
    float slip_ = 0;
    float engineVolume_ = 1;  // the engine source's volume as the scene set it
    float tyreVolume_ = 1;
    double lastImpact_ = -1;
};

}  // namespace cr
