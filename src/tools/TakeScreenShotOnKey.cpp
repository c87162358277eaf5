/*
 * Turns a key press into one capture request whose file name joins the reported screen size with a
 * counter from the settings store.
 */
#include "tools/TakeScreenShotOnKey.h"

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenCapture.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {

// No separator stands between counter and "size_": "640X1136", 3 and doubleD give
// "ScreenShot-640X1136-3size_2_.png".
std::string takeScreenShot::fileName(const std::string& resolution, int counter, size factor) {
    return "ScreenShot-" + resolution + "-" + std::to_string(counter) + "size_" +
           std::to_string(static_cast<int>(factor)) + "_.png";
}

void takeScreenShot::update() {
    if (!engine().get<Input>().getKeyDown(key)) {
        return;
    }
    App& app = engine().get<App>();
    app.setResolution(kWidth, kHeight, false);
    const ScreenSize screen = app.screenSize();
    resolution = std::to_string(screen.width) + "X" + std::to_string(screen.height);
    SettingsStore& store = engine().get<SettingsStore>();
    const int counter = readSetting(store, keys::number);
    engine().get<ScreenCapture>().captureNextFrame(fileName(resolution, counter, currentSize),
                                                   static_cast<int>(currentSize));
    // Stored at once with the request, so the next press reads a new number and gets another file
    // name.
    writeSetting(store, keys::number, counter + 1);
}

}  // namespace cr
