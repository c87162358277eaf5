/*
 * Three routes lead to one scene load: the two-second timer, a left pointer press and a touch.
 * loading_ lets the first through and turns later calls away.
 */
#include "frontend/SpalshScreen.h"

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/SceneManager.h"

namespace cr {

void SpalshScreen::start() {
    invoke("loadMenuLevel", 2.0f);
    engine().get<App>().setSleepTimeout(App::kNeverSleep);
}

void SpalshScreen::update() {
    const Input& input = engine().get<Input>();
    if (input.getPointerButton(PointerButton::Left) || input.touchCount() > 0) {
        loadMenuLevel();
    }
    if (input.getKey(Key::Escape)) {
        engine().get<App>().quit();
    }
}

void SpalshScreen::loadMenuLevel() {
    if (loading_) {
        return;
    }
    loading_ = true;
    // After a touch the timer is still pending, so it is dropped here.
    cancelInvoke("loadMenuLevel");
    engine().get<SceneManager>().loadScene("Mainmenu");
}

}  // namespace cr
