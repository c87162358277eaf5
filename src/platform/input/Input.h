#pragma once
// The per-frame input state the game reads.
// Guarantees: key and button edges hold for exactly the frame whose events caused them; touches
// stay in the order their fingers went down, and an ended touch is reported once, then dropped.
// Algorithm: beginFrame clears last frame's edges, applies the new events in order on top of the
// held state, then steps the smoothed axes; the first finger down drives the primary pointer.
#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/ButtonState.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/input/PadCode.h"

namespace cr {

class Log;

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Stationary;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the previous frame
};

class Input {
public:
    // With a log, each unknown axis name read is warned about once.
    explicit Input(Log* log = nullptr) : log_(log) {}

    // Starts a frame: this frame's events, and its length for the smoothed axes.
    void beginFrame(std::span<const InputEvent> events, float frameSeconds);

    bool getKey(int code) const { return keys_.held(code); }
    bool getKeyDown(int code) const { return keys_.pressed(code); }
    bool getKeyUp(int code) const { return keys_.released(code); }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int index) const;  // throws std::out_of_range for a bad index
    std::span<const Touch> touches() const { return touches_; }  // valid until next beginFrame

    // The game pad (every pad attached, read as one); unknown numbers read as not held / 0.
    bool getPadButton(int button) const { return padButtons_.held(button); }
    bool getPadButtonDown(int button) const { return padButtons_.pressed(button); }
    bool getPadButtonUp(int button) const { return padButtons_.released(button); }
    float getPadAxis(int axis) const;

    // A key held through another device (a pad control bound to a key): it reads, edges and
    // all, as that key would from this point of the frame on.
    void pressKey(int code) { keys_.press(code); }
    void releaseKey(int code) { keys_.release(code); }

    Vec2 pointerPosition() const { return pointerPosition_; }
    bool getPointerButton(int button) const { return pointerButtons_.held(button); }
    bool getPointerButtonDown(int button) const { return pointerButtons_.pressed(button); }
    bool getPointerButtonUp(int button) const { return pointerButtons_.released(button); }

    // "Horizontal", "Vertical" (arrow keys and WASD), "Mouse X", "Mouse Y" (pointer movement),
    // "Mouse ScrollWheel" (this frame's wheel turn), or any name set by an axis event. A nonzero
    // axis event value wins over the keys.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    // Makes a name readable as 0 before its first axis event arrives.
    void defineAxis(std::string_view name);
    // An on-screen widget's reading for a named axis, kept until it feeds another; like an
    // axis event, a nonzero value wins over the keys. Clamped to -1..1.
    void feedAxis(std::string_view name, float value);

private:
    struct KeyAxis {
        std::string_view name;
        std::array<int, 2> negativeKeys;
        std::array<int, 2> positiveKeys;
        float smoothed = 0.0f;
    };

    struct TrackedTouch {
        Touch touch;
        Vec2 frameStart;
        bool primary = false;
        // An end that arrived in the frame the touch began; reported next frame so the game
        // sees Began at least once.
        std::optional<TouchPhase> pendingEnd;
        Vec2 pendingEndPosition;
    };

    void startTouchFrame();
    void finishTouchFrame();
    void applyEvent(const InputEvent& event);
    void applyTouch(const TouchEvent& event);
    void beginTouch(const TouchEvent& event);
    void moveTouch(TrackedTouch& tracked, Vec2 position);
    void endTouch(TrackedTouch& tracked, const TouchEvent& event);
    void applyPointer(const PointerEvent& event);
    void movePointerTo(Vec2 position, bool countsAsMovement);
    TrackedTouch* findActiveTouch(int fingerId);
    bool anyActiveTouch() const;
    void stepKeyAxes(float seconds);
    float rawValue(const KeyAxis& axis) const;
    const KeyAxis* findKeyAxis(std::string_view name) const;
    std::optional<float> builtInAxis(std::string_view name, bool raw) const;
    float readAxis(std::string_view name, bool raw) const;

    Log* log_;
    ButtonState keys_;
    ButtonState pointerButtons_;
    ButtonState padButtons_;
    std::array<float, PadAxis::Count> padAxes_{};
    std::vector<TrackedTouch> tracked_;
    std::vector<Touch> touches_;
    Vec2 pointerPosition_;
    Vec2 pointerMovement_;
    float scrollNotches_ = 0.0f;
    bool pointerKnown_ = false;
    std::array<KeyAxis, 2> keyAxes_{{
        {"Horizontal", {Key::Left, Key::A}, {Key::Right, Key::D}},
        {"Vertical", {Key::Down, Key::S}, {Key::Up, Key::W}},
    }};
    std::map<std::string, float, std::less<>> virtualAxes_;
    mutable std::set<std::string, std::less<>> warnedAxes_;
};

}  // namespace cr
