/*
 * Adds one to its scene's build index and loads that scene on start.
 */
#include "frontend/LoadingScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneManager.h"

namespace cr {

void LoadingScript::start() {
    engine().get<SceneManager>().loadScene(scene().buildIndex() + 1);
}

}  // namespace cr
