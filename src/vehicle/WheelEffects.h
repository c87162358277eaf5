#pragma once
// What the tyres leave behind: dark marks lying on the ground where a tyre slides or a locked
// wheel drags, and dust thrown up behind the wheels on loose ground (sand, snow, dirt, grass),
// thicker the further they roll, or tyre smoke where they slide on a hard surface. Marks are
// laid in short pieces from where a sliding tyre touched last to where it touches now, so a
// mark follows the tyre's path at any speed; they live in a system that reuses its oldest
// marks, so they stay until newer ones need their room. On the object the wheel watcher
// switches off while a wheel is in the air, so nothing is laid then. Looks only: it never runs
// without a picture to draw, and never touches physics or the game's generator.
#include <array>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleSystem.h"

namespace cr {

// What the ground under a tyre throws up.
struct GroundDust {
    Color color;
    float perMetre = 0;  // dust puffs a metre rolled; 0: only tyre smoke while sliding
};

// By the look of the ground's material: its texture's name, without folder and extension.
GroundDust groundDustFor(const std::string& texture);

class WheelEffects : public Behaviour {
public:
    std::vector<Handle<WheelCollider>> wheels;
    Handle<ParticleSystem> marks;  // lying on the ground, reusing its oldest
    Handle<ParticleSystem> dust;
    float slideFrom = 2.5f;   // sideways sliding, metres a second, that leaves a mark
    float dragFrom = 3.0f;    // speed at which a braked wheel leaves a mark
    float markLength = 0.4f;  // metres a mark piece covers at most

    void onEnable() override;
    void update() override;

    static void describe(Describe<WheelEffects>& d) {
        d.field("wheels", &WheelEffects::wheels)
            .field("marks", &WheelEffects::marks)
            .field("dust", &WheelEffects::dust)
            .field("slideFrom", &WheelEffects::slideFrom)
            .field("dragFrom", &WheelEffects::dragFrom)
            .field("markLength", &WheelEffects::markLength);
    }

private:
    struct Track {
        bool marking = false;  // `last` is where the mark so far ends
        bool rolling = false;  // `last` is where dust was counted from
        Vec3 last;
        float dustOwed = 0;
    };
    static constexpr std::size_t kMostWheels = 8;

    bool sliding(const WheelCollider& wheel, const WheelHit& hit) const;
    void lay(Track& track, const WheelHit& hit, bool slides);
    void throwDust(Track& track, const WheelHit& hit, bool slides);

    std::array<Track, kMostWheels> tracks_{};
};

}  // namespace cr
