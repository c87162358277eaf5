#pragma once
// The scene's scroll direction for `CameraMovement`. Fixed when it starts: a later change is
// put back in the next frame.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"

namespace cr {

enum class ScrollDirection { LeftToRight = 0, RightToLeft = 1, DownToUp = 2, UpToDown = 3 };

class SpaceManager : public Behaviour {
public:
    ScrollDirection scrollDirection = ScrollDirection::LeftToRight;
    ScrollDirection direction = ScrollDirection::LeftToRight;
    static inline Handle<SpaceManager> instance;

    void start() override;
    void update() override;

    static void describe(Describe<SpaceManager>& d) {
        d.field("scrollDirection", &SpaceManager::scrollDirection);
    }
};

}  // namespace cr
