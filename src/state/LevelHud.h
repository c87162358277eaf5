#pragma once
// What a vehicle asks of the level's screen: the chances, the nitro meter, the recovery count
// and the two end panels. The screen's own class sits above the vehicle's in the game, so the
// vehicle reaches it only through this; the screen sets `current` where it sets its `Static`.
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

namespace cr {

class LevelHud : public Behaviour {
public:
    static inline Handle<LevelHud> current;  // the current level's screen; none outside a level

    virtual int chancesLeft() const = 0;
    virtual void loseChance() = 0;
    virtual void countRecovery() = 0;
    virtual float nitroEnergy() const = 0;
    virtual void setNitroEnergy(float energy) = 0;
    virtual float nitroSpendRate() const = 0;
    virtual void showGameOver() = 0;
    virtual void showFinish() = 0;
};

}  // namespace cr
