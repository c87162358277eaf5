#pragma once
// The screen canvas service: pointer events for widgets and the canvas draw pass.
// Guarantees: each pointer (finger or mouse) goes to the topmost active raycast-target widget
// under it and from there to the nearest receiver (Button or PointerHandler) at or above it;
// the receiver that took a press hears that same pointer's release, also when it is
// deactivated, destroyed or its scene unloads (then without a click); a click needs press and
// release on the same receiver. Presses by object name deliver the same events as a tap.
// Algorithm: each frame, walk the hierarchy in draw order once per new press and keep the
// last hit; draw walks it the same way.
#include <compare>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/TextGeometry.h"
#include "platform/ui/UiCall.h"
#include "platform/ui/UiLayout.h"

namespace cr {

class GameObject;
class Input;
class Scene;
class Text;
class UiPainter;

class UiService : public EngineService {
public:
    using ScreenSizeSource = std::function<Vec2()>;
    static constexpr Vec2 kDefaultScreen{1280, 720};

    explicit UiService(Engine& engine, ScreenSizeSource screenSize = {});

    void setScreenSizeSource(ScreenSizeSource source) { screenSize_ = std::move(source); }
    Vec2 screenSize() const;
    // Drawn in the engine's draw phase; none (headless) draws nothing.
    void setPainter(UiPainter* painter) { painter_ = painter; }

    // Reads this frame's touches (or the mouse, when no finger is down) from Input.
    void beginFrame(Engine& engine) override;
    void draw(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;

    // Press and release by object name (or path), as a tap on it would, without regard to
    // where it sits on the screen or what covers it. The object must be active; its receiver
    // is found as for a tap. pointerDown: false when nothing takes the press or that name is
    // already held. pointerUp: false when that name is not held. press: true when it clicked.
    bool pointerDown(std::string_view name);
    bool pointerUp(std::string_view name);
    bool press(std::string_view name);

    // The button the pad's d-pad rests on, outlined over the canvas while it is active; none
    // once it is destroyed.
    void setFocus(GameObject* object) { focus_.reset(object); }
    GameObject* focus() const { return focus_.get(); }

    // The object of the topmost raycast-target graphic under the point, or null.
    GameObject* hitTest(Vec2 point) const;
    // The receiver that a press at the point would reach, or null.
    GameObject* receiverAt(Vec2 point) const;
    ScreenRect rectOf(const GameObject& object) const;
    // The text's geometry as drawn with these metrics, after the vertex hooks.
    TextGeometry textGeometry(const Text& text, const FontMetrics& metrics) const;
    TextGeometry textGeometry(const Text& text) const;

    // One draw pass over the scene's canvas, then the last GUI pass's quads when the engine
    // has a Gui.
    void draw(const Scene& scene, UiPainter& painter) const;

private:
    // Fingers, the mouse and presses by name are kept apart, so their ids never collide.
    enum class Source { Finger, Mouse, Named };
    struct PointerKey {
        Source source = Source::Finger;
        int id = 0;
        friend auto operator<=>(const PointerKey&, const PointerKey&) = default;
    };
    struct Press {
        Handle<GameObject> receiver;
        bool buttonHeld = false;      // the Button took it (it was interactable then)
        Vec2 at;                      // where the pointer was last seen
        std::vector<UiCall> upCalls;  // the Button's release calls, for when it is destroyed
    };

    void readTouches(const Input& input);
    void readMouse(const Input& input);
    bool pressAt(PointerKey key, Vec2 point);
    bool pressOn(PointerKey key, GameObject& receiver, Vec2 point);
    void drag(PointerKey key, Vec2 point);
    // True when the release clicked.
    bool release(PointerKey key, GameObject* over, Vec2 point, bool mayClick);
    bool releaseNamed(std::string_view name, bool& clicked);
    // Presses whose receiver was destroyed or deactivated get their release (no click).
    void releaseVanished();

    Engine& engine_;
    ScreenSizeSource screenSize_;
    UiPainter* painter_ = nullptr;
    std::map<PointerKey, Press> presses_;
    std::map<std::string, int, std::less<>> namedPresses_;  // name -> its pointer id
    int nextNamedPointer_ = -2;
    Handle<GameObject> focus_;
};

// The receiver of pointers that land on `hit`: the nearest object at or above it with an
// enabled Button or PointerHandler; null when there is none.
GameObject* pointerReceiver(GameObject& hit);

}  // namespace cr
