#pragma once
// The loading panel: half a second after it comes up, it loads the level named by
// levelSelection.levelName. The bar shows the wait, then the load's own progress.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"

namespace cr {

class LoadingRotation : public Behaviour {
public:
    static constexpr float kDelaySeconds = 0.5f;
    // How far the bar runs while the panel waits; the load fills the rest.
    static constexpr float kWaitShare = 0.5f;

    Handle<Image> progressBar;  // a filled image; none: no bar

    void start() override;
    void update() override;
    void gameplay();

    // The bar's fill for the time waited and the load's progress (none before it starts).
    static float barFill(float waitedSeconds, const SceneLoadProgress* load);

    static void describe(Describe<LoadingRotation>& d) {
        d.field("progressBar", &LoadingRotation::progressBar)
            .operation("gameplay", &LoadingRotation::gameplay);
    }

private:
    float waited_ = 0;
    std::shared_ptr<const SceneLoadProgress> load_;
};

}  // namespace cr
