/*
 * Opens a WebGL 2 context on the page's canvas and keeps its drawing buffer at the canvas's CSS
 * size times the device pixel ratio. Opening also hooks the full-screen request to the canvas's
 * touchend and mouseup, and requestFullScreen calls that same function directly. The request
 * function and the wake lock are kept on Module, outside the window object, so the destructor asks
 * for the lock's release itself before it destroys the context.
 */
#include "platform/app/WebWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace cr {

namespace {

// Full screen and landscape on the first touch, click or key, and again after the player left
// full screen; a browser that refuses either keeps the page as it is.
// clang-format off
EM_JS(void, crWebAskFullScreenOnGesture, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas || Module.crFullScreenAsk) {
        // A second window on the page keeps the first one's function, so the listeners are not
        // added twice.
        return;
    }
    Module.crFullScreenAsk = () => {
        if (document.fullscreenElement || !document.documentElement.requestFullscreen ||
            Module.crNoFullScreen) {
            return;
        }
        document.documentElement.requestFullscreen({navigationUI: "hide"})
            .then(() => screen.orientation && screen.orientation.lock
                           ? screen.orientation.lock("landscape")
                           : null)
            .catch(() => {});
    };
    canvas.addEventListener("touchend", Module.crFullScreenAsk);
    canvas.addEventListener("mouseup", Module.crFullScreenAsk);
});
// clang-format on

// clang-format off
EM_JS(void, crWebWakeLock, (int keepAwake), {
    if (!navigator.wakeLock) {
        return;
    }
    if (keepAwake && !Module.crWakeLock) {
        navigator.wakeLock.request("screen")
            .then((lock) => { Module.crWakeLock = lock; })
            .catch(() => {});
    } else if (!keepAwake && Module.crWakeLock) {
        Module.crWakeLock.release();
        Module.crWakeLock = null;
    }
});
// clang-format on

// clang-format off
EM_JS(void, crWebFullScreen, (), {
    if (Module.crFullScreenAsk) {
        Module.crFullScreenAsk();
    }
});
// clang-format on

}  // namespace

std::unique_ptr<WebWindow> WebWindow::open(const std::string& canvasSelector, std::string& error) {
    std::unique_ptr<WebWindow> window(new WebWindow(canvasSelector));
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // as the desktop's default framebuffer: no alpha bits
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvasSelector.c_str(), &attributes);
    // Handles are positive; zero or a negative value means the context was not created.
    if (context <= 0) {
        error = "this browser gives no WebGL 2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    window->context_ = static_cast<int>(context);
    // Called for its side effect: the drawing buffer has the right size before the first frame
    // asks for it.
    window->drawableSize();
    crWebAskFullScreenOnGesture(canvasSelector.c_str());
    return window;
}

WebWindow::~WebWindow() {
    setSleepAllowed(true);
    emscripten_webgl_destroy_context(context_);
}

ScreenSize WebWindow::size() const {
    double width = 0, height = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &width, &height);
    return {std::max(1, static_cast<int>(std::lround(width))),
            std::max(1, static_cast<int>(std::lround(height)))};
}

PixelSize WebWindow::drawableSize() const {
    double width = 0, height = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &width, &height);
    const double ratio = emscripten_get_device_pixel_ratio();
    // A canvas 411 CSS pixels wide at a ratio of 2.625 gives 1078.875, rounded to 1079. The floor
    // of 1 keeps a collapsed canvas from giving a size of zero.
    const PixelSize wanted{std::max(1, static_cast<int>(std::lround(width * ratio))),
                           std::max(1, static_cast<int>(std::lround(height * ratio)))};
    PixelSize now;
    emscripten_get_canvas_element_size(canvas_.c_str(), &now.width, &now.height);
    // Setting a canvas's size clears its drawing buffer even when the numbers are the same, so it
    // is done only on a difference.
    if (now.width != wanted.width || now.height != wanted.height) {
        emscripten_set_canvas_element_size(canvas_.c_str(), wanted.width, wanted.height);
    }
    return wanted;
}

void WebWindow::requestFullScreen() {
    crWebFullScreen();
}

void WebWindow::setSleepAllowed(bool allowed) {
    // Only a change reaches the browser, so this may be called every frame. The script takes the
    // opposite flag: 1 keeps the screen awake.
    if (allowed != sleepAllowed_) {
        sleepAllowed_ = allowed;
        crWebWakeLock(allowed ? 0 : 1);
    }
}

}  // namespace cr
