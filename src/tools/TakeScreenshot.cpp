/*
 * Moves its object by keyboard and requests numbered stills. The number is read from the settings
 * store in onCreate, used and advanced in memory by capture, and written back by
 * onApplicationQuit. The canvas is switched off by capture and on again by lateUpdate when the key
 * is released.
 */
#include "tools/TakeScreenshot.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/render/ScreenCapture.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {

void TakeScreenshot::onCreate() {
    SettingsStore& store = engine().get<SettingsStore>();
    // The reset has to come before the read below, which then finds 0 and starts the numbering at
    // 1.
    if (resetIndex) {
        writeSetting(store, keys::ScreenshotIndex, 0);
    }
    if (!customPath.empty()) {
        // Made here, not through any shell: the path is a plain file-system name.
        std::error_code ec;
        const std::filesystem::path folder(customPath);
        if (!std::filesystem::is_directory(folder, ec)) {
            // Missing parent folders are made too. Failure comes back in ec instead of as an
            // exception, so it costs a warning and creation goes on.
            std::filesystem::create_directories(folder, ec);
            if (ec) {
                engine().log().warning(gameObject().path() +
                                       ": cannot create the screenshot folder " + customPath +
                                       ": " + ec.message());
            }
        }
    }
    const int stored = readSetting(store, keys::ScreenshotIndex);
    // The stored value is the next number to use, not the last one used: 7 names the next file 7,
    // while 0 becomes 1.
    index = stored != 0 ? stored : 1;
}

void TakeScreenshot::update() {
    if (!controlable) {
        return;
    }
    const Input& input = engine().get<Input>();
    const float d = moveSpeed * time().frameSeconds();
    const bool fast = input.getKey(Key::LeftShift);
    Transform& t = transform();
    if (input.getKey(Key::W)) {
        t.translate(Vec3::forward() * (fast ? 4 * d : d));
    }
    if (input.getKey(Key::S)) {
        t.translate(Vec3::forward() * -(fast ? 4 * d : d));
    }
    // A wins when A and D are both held, whereas W and S are tested separately and cancel out.
    if (input.getKey(Key::A)) {
        t.translate(Vec3::right() * -d);
    } else if (input.getKey(Key::D)) {
        t.translate(Vec3::right() * d);
    }
}

void TakeScreenshot::lateUpdate() {
    const Input& input = engine().get<Input>();
    if (input.getKeyDown(Key::L)) {
        capture();
    } else if (input.getKeyUp(Key::L)) {
        if (GameObject* shown = canvas.get()) {
            shown->setActive(true);
        }
    }
}

void TakeScreenshot::capture() {
    if (GameObject* hidden = canvas.get()) {
        hidden->setActive(false);
    }
    const int number = index;
    engine().get<ScreenCapture>().captureNextFrame(fileName(number), resolution);
    ++index;
    engine().log().warning("Screenshot saved: " + customPath + " --- " + imageName +
                           std::to_string(number));
}

std::string TakeScreenshot::fileName(int number) const {
    // Nothing is put between folder and name, so customPath needs its own trailing slash: "shots"
    // would give "shotsScreenshot_4.png".
    return customPath + imageName + std::to_string(number) + ".png";
}

void TakeScreenshot::onApplicationQuit() {
    writeSetting(engine().get<SettingsStore>(), keys::ScreenshotIndex, index);
}

}  // namespace cr
