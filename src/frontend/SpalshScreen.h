#pragma once
// The splash scene: keeps the display awake for the whole run and moves on to the menu after
// two seconds, or at once on a touch; the back key quits.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class SpalshScreen : public Behaviour {
public:
    void start() override;
    void update() override;
    void loadMenuLevel();

    static void describe(Describe<SpalshScreen>& d) {
        d.operation("loadMenuLevel", &SpalshScreen::loadMenuLevel);
    }

private:
    bool loading_ = false;  // a touch held for several frames asks once
};

}  // namespace cr
