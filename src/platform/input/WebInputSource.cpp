#include "platform/input/WebInputSource.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>

#include "platform/input/KeyCode.h"

namespace cr {

namespace {

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& source = *static_cast<WebInputSource*>(self);
    const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                             : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                  : TouchPhase::Canceled;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        if (point.isChanged) {
            source.touch(point.identifier, phase, static_cast<float>(point.targetX),
                         static_cast<float>(point.targetY));
        }
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& source = *static_cast<WebInputSource*>(self);
    const PointerAction action = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerAction::Down
                                 : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerAction::Up
                                                                    : PointerAction::Move;
    source.pointer(action, event->button, static_cast<float>(event->targetX),
                   static_cast<float>(event->targetY));
    return action != PointerAction::Move;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* event, void* self) {
    // A notch is about 100 pixels, or 3 lines; deltaY is positive towards the user.
    const double perNotch = event->deltaMode == DOM_DELTA_PIXEL  ? 100.0
                            : event->deltaMode == DOM_DELTA_LINE ? 3.0
                                                                 : 1.0;
    static_cast<WebInputSource*>(self)->scroll(static_cast<float>(-event->deltaY / perNotch));
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    return static_cast<WebInputSource*>(self)->key(event->key, type == EMSCRIPTEN_EVENT_KEYDOWN,
                                                   event->repeat != 0);
}

// The back button or gesture: the page keeps one entry of its own in the history, so going
// back stays on the page and is told to the game as Escape. Browsers pass over entries made
// without the player's touch, click or key, so the entry is made at the next one of those.
// clang-format off
EM_JS(void, crWebCatchBack, (), {
    if (Module.crBack) {
        return;
    }
    // Held for a few frames, as a key pressed by hand is: the game reads holds as well as
    // presses.
    const back = (type) => window.dispatchEvent(
        new KeyboardEvent(type, {key: "GoBack", code: "BrowserBack"}));
    let armed = false;
    Module.crArmBack = (event) => {
        if (!armed && event.isTrusted) {
            history.pushState({game: true}, "");
            armed = true;
        }
    };
    Module.crBack = () => {
        armed = false;
        back("keydown");
        setTimeout(() => back("keyup"), 100);
    };
    for (const kind of ["touchend", "mouseup", "keyup"]) {
        window.addEventListener(kind, Module.crArmBack, {capture: true});
    }
    window.addEventListener("popstate", Module.crBack);
});
// clang-format on

// clang-format off
EM_JS(void, crWebReleaseBack, (), {
    if (Module.crBack) {
        window.removeEventListener("popstate", Module.crBack);
        for (const kind of ["touchend", "mouseup", "keyup"]) {
            window.removeEventListener(kind, Module.crArmBack, {capture: true});
        }
        Module.crBack = null;
    }
});
// clang-format on

}  // namespace

int keyCodeFromWeb(const std::string& name) {
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) {
            return std::tolower(c);  // Shift or Caps Lock make no other key
        }
        if (std::isdigit(c) || c == ' ') {
            return c;
        }
        return c > 32 && c < 127 ? c : 0;
    }
    static const std::map<std::string, int> named = {
        {"Backspace", Key::Backspace}, {"Tab", Key::Tab},        {"Enter", Key::Return},
        {"Escape", Key::Escape},       {"GoBack", Key::Escape},  {"BrowserBack", Key::Escape},
        {"Delete", Key::Delete},       {"ArrowUp", Key::Up},     {"ArrowDown", Key::Down},
        {"ArrowRight", Key::Right},    {"ArrowLeft", Key::Left}, {"Shift", Key::LeftShift},
        {"Control", Key::LeftControl}, {"Alt", Key::LeftAlt},
    };
    if (auto found = named.find(name); found != named.end()) {
        return found->second;
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && std::isdigit(name[1])) {
        const int number = std::stoi(name.substr(1));
        if (number >= 1 && number <= 12) {
            return Key::F1 + number - 1;
        }
    }
    return 0;
}

WebInputSource::WebInputSource(std::string canvasSelector, std::function<float()> canvasHeight)
    : canvas_(std::move(canvasSelector)), canvasHeight_(std::move(canvasHeight)) {
    const char* canvas = canvas_.c_str();
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_wheel_callback(canvas, this, EM_TRUE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    crWebCatchBack();
}

WebInputSource::~WebInputSource() {
    const char* canvas = canvas_.c_str();
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_wheel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    crWebReleaseBack();
}

void WebInputSource::touch(long long browserId, TouchPhase phase, float x, float y) {
    auto [it, added] = fingers_.try_emplace(browserId, nextFinger_);
    if (added) {
        if (phase != TouchPhase::Began) {
            fingers_.erase(it);  // a finger that went down before the game was listening
            return;
        }
        ++nextFinger_;
    }
    const int finger = it->second;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        fingers_.erase(it);
        if (fingers_.empty()) {
            nextFinger_ = 0;
        }
    }
    queued_.push_back(TouchEvent{finger, phase, flip(x, y)});
}

void WebInputSource::pointer(PointerAction action, int browserButton, float x, float y) {
    // The browser numbers left, middle, right; the game left, right, middle.
    const int button = browserButton == 2 ? 1 : browserButton == 1 ? 2 : 0;
    queued_.push_back(PointerEvent{action, action == PointerAction::Move ? 0 : button, flip(x, y)});
}

bool WebInputSource::key(const std::string& name, bool down, bool repeat) {
    const int code = keyCodeFromWeb(name);
    if (code == 0 || (code >= Key::F1 && code <= Key::F12)) {
        return false;  // the browser's own keys (reload, full screen, tools) stay its own
    }
    if (!repeat) {
        queued_.push_back(KeyEvent{code, down});
    }
    return true;
}

std::vector<InputEvent> WebInputSource::poll(long /*frame*/) {
    std::vector<InputEvent> events;
    events.swap(queued_);
    return events;
}

}  // namespace cr
