/*
 * Fills the loading bar in two halves, the first by time and the second by load progress. start
 * schedules gameplay, which begins the load and keeps its progress in load_; from then on update
 * draws from that instead of the waited time.
 */
#include "frontend/LoadingRotation.h"

#include <algorithm>

#include "frontend/levelSelection.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace cr {

float LoadingRotation::barFill(float waitedSeconds, const SceneLoadProgress* load) {
    if (load != nullptr) {
        return kWaitShare + (1.0f - kWaitShare) * std::clamp(load->progress, 0.0f, 1.0f);
    }
    return kWaitShare * std::clamp(waitedSeconds / kDelaySeconds, 0.0f, 1.0f);
}

void LoadingRotation::start() {
    invoke("gameplay", kDelaySeconds);
}

void LoadingRotation::update() {
    waited_ += time().frameSeconds();
    if (Image* bar = progressBar.get()) {
        bar->setFillAmount(barFill(waited_, load_.get()));
    }
}

void LoadingRotation::gameplay() {
    if (levelSelection::levelName.empty()) {
        engine().log().error(scene().name() + ": the loading panel has no level to load");
        return;
    }
    load_ = engine().get<SceneManager>().loadSceneAsync(levelSelection::levelName);
    if (Image* bar = progressBar.get()) {
        bar->setFillAmount(barFill(waited_, load_.get()));
    }
}

}  // namespace cr
