/*
 * start schedules Load by name, and Load passes sceneName to the engine's SceneManager.
 */
#include "platform/scene/LoadSceneAfter.h"

#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

namespace cr {

void LoadSceneAfter::start() {
    invoke("Load", seconds);
}

void LoadSceneAfter::Load() {
    engine().get<SceneManager>().loadScene(sceneName);
}

}  // namespace cr
