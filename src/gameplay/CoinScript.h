#pragma once
// A spinning coin: every contact counts one coin, plays the pickup sound and leaves a copy of
// the pickup effect. The coin stays (and keeps counting) until its sound has played out.
#include <limits>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class CoinScript : public Behaviour {
public:
    static constexpr float kEffectSeconds = 0.5f;

    int speed = 30;  // degrees per second about the coin's own forward axis
    Handle<GameObject> blastPart;

    void update() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<CoinScript>& d) {
        d.field("speed", &CoinScript::speed).field("blastPart", &CoinScript::blastPart);
    }

private:
    // The last frame's turn: frames of one length turn by the same angle, so its sine and
    // cosine are worked out again only when the angle changes.
    float turnDegrees_ = std::numeric_limits<float>::quiet_NaN();
    Quat turn_;
};

}  // namespace cr
