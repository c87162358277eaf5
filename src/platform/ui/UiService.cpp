/*
 * Routes pointer input to widgets and draws the canvas. Touches, the mouse and presses by name all
 * pass through pressOn and release, which share the map of held presses: an entry made on press
 * names the receiver that later gets the drags and the release. At the start of a frame, presses
 * with a vanished receiver are ended before new input is read. Drawing walks the hierarchy in the
 * order hit testing uses, then adds the focus outline and the immediate-mode quads on top.
 */
#include "platform/ui/UiService.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageMesh.h"
#include "platform/ui/PanelFade.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextVertexHook.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRect.h"

namespace cr {

namespace {

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Does not ask whether the object is active in the hierarchy, so a receiver deactivated while held
// still hears onPointerUp from release.
bool usable(const Behaviour& c) {
    return !c.isDestroyed() && c.enabled();
}

// Calls made by handlers may add components; walk a snapshot.
std::vector<Behaviour*> componentsOf(const GameObject& object) {
    std::vector<Behaviour*> list;
    for (const auto& c : object.components()) {
        list.push_back(c.get());
    }
    return list;
}

// A button shows on its own graphics whether it can be pressed and whether it is held; a
// fading panel fades all it holds.
ButtonLook lookOf(const GameObject& object) {
    const Button* button = object.getComponent<Button>();
    // Without an enabled button the default look is used, and the panel fade still applies to it.
    ButtonLook look = button != nullptr && button->enabled() ? button->look() : ButtonLook{};
    look.tint.a *= fadeAlpha(object);
    return look;
}

Color tinted(const GameObject& object, Color color) {
    return multiply(color, lookOf(object).tint);
}

// A widget turned about the screen's normal (a dial's needle, a spinner) is drawn turned about
// its pivot; pointers still test its upright rectangle.
void turnAboutPivot(const GameObject& object, const ScreenRect& rect,
                    std::vector<UiVertex>& triangles) {
    // The angle is read from where the rotation takes the x axis: if it ends up at (0, 1), atan2
    // gives a quarter turn.
    const Vec3 across = object.transform().rotation() * Vec3{1, 0, 0};
    const float angle = std::atan2(across.y, across.x);
    if (std::abs(angle) < 1e-5f) {
        return;
    }
    Vec2 pivot = rect.center();
    // The pivot is a fraction of the rectangle: x 100, width 200 and pivot 0.25 turn about x 150.
    // Without an enabled UiRect the centre is used.
    if (const auto* uiRect = object.getComponent<UiRect>(); uiRect && uiRect->enabled()) {
        pivot = {rect.x + rect.width * uiRect->pivot.x, rect.y + rect.height * uiRect->pivot.y};
    }
    const float c = std::cos(angle), s = std::sin(angle);
    for (UiVertex& v : triangles) {
        const Vec2 d{v.position.x - pivot.x, v.position.y - pivot.y};
        // Screen y points up, so a positive angle turns counterclockwise: at 90 degrees an offset
        // of (10, 0) becomes (0, 10).
        v.position = {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
    }
}

// Outside the focused button's edge, so its own colours stay as they are.
void drawFocusOutline(UiPainter& painter, const ScreenRect& r) {
    constexpr float kWidth = 4.0f;
    constexpr Color kColor{1.0f, 0.85f, 0.2f, 1.0f};
    // The bottom and top strips run past both sides to fill the corners, while the side strips
    // keep the rectangle's height, so no strips overlap. A rectangle 100 wide gets strips 108
    // wide.
    painter.fillRect({r.x - kWidth, r.y - kWidth, r.width + 2 * kWidth, kWidth}, kColor);
    painter.fillRect({r.x - kWidth, r.top(), r.width + 2 * kWidth, kWidth}, kColor);
    painter.fillRect({r.x - kWidth, r.y, kWidth, r.height}, kColor);
    painter.fillRect({r.right(), r.y, kWidth, r.height}, kColor);
}

void runCalls(const std::vector<UiCall>& calls) {
    // A copy: a call may rebind the button's own lists.
    const std::vector<UiCall> snapshot = calls;
    for (const UiCall& call : snapshot) {
        call.invoke();
    }
}

}  // namespace

GameObject* pointerReceiver(GameObject& hit) {
    for (GameObject* o = &hit; o != nullptr; o = o->parent()) {
        for (const auto& c : o->components()) {
            // A button that is not interactable still counts, so it takes the pointer and its
            // parents do not get the press instead.
            if (usable(*c) && (dynamic_cast<const Button*>(c.get()) != nullptr ||
                               dynamic_cast<const PointerHandler*>(c.get()) != nullptr)) {
                return o;
            }
        }
    }
    return nullptr;
}

UiService::UiService(Engine& engine, ScreenSizeSource screenSize)
    : engine_(engine), screenSize_(std::move(screenSize)) {}

Vec2 UiService::screenSize() const {
    if (screenSize_) {
        const Vec2 size = screenSize_();
        // Both sides must be positive; a source reporting 0 by 720 gives the default size, not a
        // mix of the two.
        if (size.x > 0 && size.y > 0) {
            return size;
        }
    }
    return kDefaultScreen;
}

void UiService::beginFrame(Engine& engine) {
    // Must come before the input is read, so that a pointer whose receiver went away gets its
    // release without a click, even if it lifts in this same frame.
    releaseVanished();
    const Input& input = engine.get<Input>();
    readTouches(input);
    readMouse(input);
}

void UiService::readTouches(const Input& input) {
    // Collects the fingers still on the screen this frame, to compare with the held presses after
    // the loop.
    std::set<PointerKey> down;
    for (const Touch& touch : input.touches()) {
        const PointerKey key{Source::Finger, touch.fingerId};
        switch (touch.phase) {
            case TouchPhase::Began:
                pressAt(key, touch.position);
                down.insert(key);
                break;
            case TouchPhase::Ended:
                release(key, receiverAt(touch.position), touch.position, true);
                break;
            case TouchPhase::Canceled:
                release(key, nullptr, touch.position, false);
                break;
            case TouchPhase::Moved:
                drag(key, touch.position);
                down.insert(key);
                break;
            // A finger in another phase, such as resting still, keeps its press but sends no drag.
            default:
                down.insert(key);
                break;
        }
    }
    // A finger that vanished without an end must not leave its control held.
    std::vector<PointerKey> lost;
    // Keys are gathered first because release erases from presses_, which must not happen while
    // iterating over it.
    for (const auto& [key, press] : presses_) {
        if (key.source == Source::Finger && !down.contains(key)) {
            lost.push_back(key);
        }
    }
    for (PointerKey key : lost) {
        release(key, nullptr, {}, false);
    }
}

void UiService::readMouse(const Input& input) {
    // The first finger also drives the pointer; while fingers are down they speak for it.
    if (input.touchCount() > 0) {
        return;
    }
    const PointerKey key{Source::Mouse, PointerEventData::kMousePointer};
    const Vec2 at = input.pointerPosition();
    const bool down = input.getPointerButtonDown(0);
    const bool up = input.getPointerButtonUp(0);
    // Both edges can arrive in one frame. If a held button is let go and pressed again, the old
    // press ends here and a new one starts below.
    if (up && presses_.contains(key)) {
        release(key, receiverAt(at), at, true);  // the end of an earlier press
        if (!down) {
            return;
        }
    }
    if (!down && input.getPointerButton(0)) {
        drag(key, at);
    }
    if (down) {
        pressAt(key, at);
        // The current button state tells the order of the two edges: if the button is still held,
        // the release came before the new press, which must then stay.
        if (up && !input.getPointerButton(0)) {
            release(key, receiverAt(at), at, true);  // pressed and released within the frame
        }
    }
}

bool UiService::pressAt(PointerKey key, Vec2 point) {
    GameObject* receiver = receiverAt(point);
    return receiver != nullptr && pressOn(key, *receiver, point);
}

bool UiService::pressOn(PointerKey key, GameObject& receiver, Vec2 point) {
    if (presses_.contains(key)) {
        release(key, nullptr, point, false);  // its end was lost
    }
    // Filled locally and entered into presses_ after the loop, when the button state and release
    // calls are known.
    Press press{Handle<GameObject>(&receiver), false, point, {}};
    const PointerEventData event{key.id, point, &receiver};
    Scene& scene = receiver.scene();
    for (Behaviour* c : componentsOf(receiver)) {
        if (!usable(*c)) {
            continue;
        }
        if (auto* button = dynamic_cast<Button*>(c); button && button->interactable) {
            press.buttonHeld = true;
            // Copied before onPointerDown runs, since the button may be gone by the time of the
            // release and its list can then no longer be read.
            press.upCalls.insert(press.upCalls.end(), button->onPointerUp.begin(),
                                 button->onPointerUp.end());
            // A count rather than a flag, because two fingers may hold the same button: it goes to
            // 2 and reaches 0 only when both have lifted.
            ++button->pressCount_.held;
            runCalls(button->onPointerDown);
        }
        if (auto* handler = dynamic_cast<PointerHandler*>(c)) {
            scene.guarded(*c, "onPointerDown", [&] { handler->onPointerDown(event); });
        }
    }
    // Entered even if no button was interactable, so the pointer stays bound to this receiver;
    // buttonHeld is then false and release skips the button's onPointerUp calls.
    presses_[key] = press;
    return true;
}

void UiService::drag(PointerKey key, Vec2 point) {
    auto found = presses_.find(key);
    // A pointer that has not moved since its last position sends no drag, so handlers hear only
    // real movement.
    if (found == presses_.end() || found->second.at == point) {
        return;
    }
    found->second.at = point;
    // The drag goes to whoever took the press, wherever the pointer is now, so a control keeps
    // following a finger that slides off it.
    GameObject* receiver = found->second.receiver.get();
    if (receiver == nullptr) {
        return;
    }
    const PointerEventData event{key.id, point, receiver};
    Scene& scene = receiver->scene();
    for (Behaviour* c : componentsOf(*receiver)) {
        if (auto* handler = dynamic_cast<PointerHandler*>(c); handler && usable(*c)) {
            scene.guarded(*c, "onDrag", [&] { handler->onDrag(event); });
        }
    }
}

bool UiService::release(PointerKey key, GameObject* over, Vec2 point, bool mayClick) {
    auto found = presses_.find(key);
    if (found == presses_.end()) {
        return false;
    }
    // Copied and erased before any call runs, so a handler that leads back here with the same key
    // finds nothing and the release is not delivered twice.
    const Press press = found->second;
    presses_.erase(found);
    GameObject* receiver = press.receiver.get();
    if (receiver == nullptr) {
        // Destroyed while held: what it set on press must still be undone.
        runCalls(press.upCalls);
        return false;
    }
    // Decided before the release handlers run: a receiver deactivated by its own onPointerUp can
    // still get the click, while one already inactive cannot.
    const bool click = mayClick && over == receiver && receiver->activeInHierarchy();
    const PointerEventData event{key.id, point, receiver};
    Scene& scene = receiver->scene();
    const std::vector<Behaviour*> components = componentsOf(*receiver);
    bool buttonReleased = false;
    for (Behaviour* c : components) {
        auto* button = dynamic_cast<Button*>(c);
        // The release pairs with the press even if the button changed since.
        if (button != nullptr && press.buttonHeld && !c->isDestroyed()) {
            button->pressCount_.held = std::max(0, button->pressCount_.held - 1);
            buttonReleased = true;
            // Runs the button's current list; the calls saved at press time serve only when no
            // button is left to ask.
            runCalls(button->onPointerUp);
        }
        if (auto* handler = dynamic_cast<PointerHandler*>(c); handler && usable(*c)) {
            scene.guarded(*c, "onPointerUp", [&] { handler->onPointerUp(event); });
        }
    }
    if (press.buttonHeld && !buttonReleased) {
        runCalls(press.upCalls);  // the Button went while its object stayed
    }
    if (!click) {
        return false;
    }
    // A second pass over the same components, so that every release handler is done before the
    // first click handler starts. Usability and interactable are checked again, as the release
    // calls may have changed them.
    bool clicked = false;
    for (Behaviour* c : components) {
        if (!usable(*c)) {
            continue;
        }
        if (auto* button = dynamic_cast<Button*>(c); button && button->interactable) {
            // Counts as a click even when the onClick list is empty.
            clicked = true;
            runCalls(button->onClick);
        }
        if (auto* handler = dynamic_cast<PointerHandler*>(c)) {
            clicked = true;
            scene.guarded(*c, "onPointerClick", [&] { handler->onPointerClick(event); });
        }
    }
    return clicked;
}

void UiService::releaseVanished() {
    std::vector<PointerKey> gone;
    for (const auto& [key, press] : presses_) {
        const GameObject* receiver = press.receiver.get();
        if (receiver == nullptr || receiver->isDestroyed() || !receiver->activeInHierarchy()) {
            gone.push_back(key);
        }
    }
    for (PointerKey key : gone) {
        release(key, nullptr, presses_.at(key).at, false);
    }
    // Forgets names whose press has ended, for example because the receiver was deactivated;
    // otherwise pointerDown would go on refusing that name as already held.
    std::erase_if(namedPresses_, [&](const auto& entry) {
        return !presses_.contains({Source::Named, entry.second});
    });
}

void UiService::sceneUnloading(Engine&, Scene&) {
    // A finger still down when its scene goes lifts there, as on a phone: a held control
    // must not stay on into the next scene.
    std::vector<PointerKey> held;
    for (const auto& entry : presses_) {
        held.push_back(entry.first);
    }
    for (PointerKey key : held) {
        // Looked up again because calls run by an earlier release in this loop may have removed
        // the entry.
        if (auto found = presses_.find(key); found != presses_.end()) {
            release(key, nullptr, found->second.at, false);
        }
    }
    presses_.clear();
    namedPresses_.clear();
}

bool UiService::pointerDown(std::string_view name) {
    // One name holds one press at a time. Different names may be held together, even when they
    // lead to the same receiver.
    if (namedPresses_.contains(name)) {
        return false;
    }
    GameObject* object = engine_.scene().find(name);
    if (object == nullptr || !object->activeInHierarchy()) {
        return false;
    }
    GameObject* receiver = pointerReceiver(*object);
    if (receiver == nullptr) {
        return false;
    }
    // Counts down, so each named press gets its own id: the first is -2, the next -3.
    const int id = nextNamedPointer_--;
    // The point is the centre of the named object, even when the press goes to a parent of it.
    pressOn({Source::Named, id}, *receiver, rectOf(*object).center());
    namedPresses_.emplace(std::string(name), id);
    return true;
}

// The result tells whether the name was held; whether the release clicked comes back through the
// reference.
bool UiService::releaseNamed(std::string_view name, bool& clicked) {
    auto found = namedPresses_.find(name);
    if (found == namedPresses_.end()) {
        return false;
    }
    const int id = found->second;
    // Dropped before the release, so a handler it calls may press the same name again.
    namedPresses_.erase(found);
    // Over the same receiver only if the object is still where a finger could reach it.
    GameObject* object = engine_.scene().find(name);
    const bool reachable = object != nullptr && object->activeInHierarchy();
    // If the object is missing or inactive, there is nothing under the pointer: the release is
    // still delivered, but without a click.
    GameObject* over = reachable ? pointerReceiver(*object) : nullptr;
    const Vec2 at = reachable ? rectOf(*object).center() : Vec2{};
    clicked = release({Source::Named, id}, over, at, true);
    return true;
}

bool UiService::pointerUp(std::string_view name) {
    bool clicked = false;
    return releaseNamed(name, clicked);
}

bool UiService::press(std::string_view name) {
    bool clicked = false;
    // The chain stops at the first failure, so a name that is already held returns false and its
    // earlier press stays held.
    return pointerDown(name) && releaseNamed(name, clicked) && clicked;
}

GameObject* UiService::hitTest(Vec2 point) const {
    GameObject* top = nullptr;
    walkCanvas(engine_.scene(), screenSize(), [&](GameObject& object, const UiFrame& frame) {
        if (!frame.rect.contains(point)) {
            return;
        }
        // One enabled raycast graphic is enough to make the object a hit. The return leaves only
        // this visit; the walk goes on, and a later hit replaces this one.
        for (const Graphic* g : object.getComponents<Graphic>()) {
            if (g->enabled() && g->raycastTarget) {
                top = &object;  // later in draw order is on top
                return;
            }
        }
    });
    return top;
}

GameObject* UiService::receiverAt(Vec2 point) const {
    GameObject* hit = hitTest(point);
    return hit != nullptr ? pointerReceiver(*hit) : nullptr;
}

ScreenRect UiService::rectOf(const GameObject& object) const {
    return frameOf(object, screenSize()).rect;
}

TextGeometry UiService::textGeometry(const Text& text, const FontMetrics& metrics) const {
    const GameObject& object = text.gameObject();
    const UiFrame frame = frameOf(object, screenSize());
    ScreenRect rect = frame.rect;
    // Padding is in reference pixels and negative values count as zero. At scale 2, padding of 10
    // left and 5 right turns a width of 100 into 70, starting 20 further right.
    const float left = std::max(text.paddingLeft, 0.0f) * frame.scale;
    const float right = std::max(text.paddingRight, 0.0f) * frame.scale;
    // Padding wider than the rectangle moves the start no further than its right edge, and the
    // width below stops at zero.
    rect.x += std::min(left, rect.width);
    rect.width = std::max(rect.width - left - right, 0.0f);
    const TextLayout layout{rect, static_cast<float>(text.fontSize) * frame.scale, text.alignment,
                            tinted(object, text.color)};
    TextGeometry geometry = buildTextGeometry(text.text, layout, metrics);
    // Hooks are not called for empty geometry, so they can count on having something to change.
    if (geometry.empty()) {
        return geometry;
    }
    // Each hook gets the geometry as the hooks before it left it, so component order affects the
    // result.
    for (Behaviour* c : componentsOf(object)) {
        if (auto* hook = dynamic_cast<TextVertexHook*>(c); hook && c->isActiveAndEnabled()) {
            object.scene().guarded(*c, "modifyText", [&] { hook->modifyText(geometry); });
        }
    }
    return geometry;
}

TextGeometry UiService::textGeometry(const Text& text) const {
    // Uses default metrics, so the result can differ from what is drawn when the painter supplies
    // its own font metrics.
    return textGeometry(text, FontMetrics{});
}

void UiService::draw(Engine& engine) {
    // Without a painter the whole pass is skipped, including the immediate-mode quads.
    if (painter_ != nullptr) {
        draw(engine.scene(), *painter_);
    }
}

void UiService::draw(const Scene& scene, UiPainter& painter) const {
    painter.begin(screenSize());
    walkCanvas(scene, screenSize(), [&](GameObject& object, const UiFrame& frame) {
        for (Graphic* g : object.getComponents<Graphic>()) {
            if (!g->enabled()) {
                continue;
            }
            if (auto* image = dynamic_cast<Image*>(g)) {
                const ButtonLook look = lookOf(object);
                const Color color = multiply(image->color, look.tint);
                // A sprite given by the button's look replaces the image's own; an empty one keeps
                // it.
                ImageDraw draw{frame.rect, look.sprite.empty() ? image->sprite : look.sprite, {}};
                // Slicing applies only without a fill method: an image with both a border and a
                // fill is drawn as a plain filled image. The border is scaled like the layout.
                if (image->sliceBorder > 0 && image->fillMethod == FillMethod::None) {
                    draw.triangles = buildSlicedMesh(frame.rect, image->sliceBorder * frame.scale,
                                                     image->sliceUv, color);
                } else {
                    const ImageFill fill{image->fillMethod, image->fillAmount(), image->fillOrigin,
                                         image->fillClockwise};
                    draw.triangles = buildImageMesh(frame.rect, fill, color);
                }
                // Turned after the mesh is built, so a partial fill is cut in the upright
                // rectangle and then rotated as a whole.
                turnAboutPivot(object, frame.rect, draw.triangles);
                if (!draw.triangles.empty()) {
                    painter.drawImage(draw);
                }
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                TextGeometry geometry = textGeometry(*text, painter.fontMetrics());
                if (!geometry.empty()) {
                    painter.drawText(geometry);
                }
            } else if (auto* slider = dynamic_cast<Slider*>(g)) {
                painter.fillRect(frame.rect, tinted(object, slider->color));
                ScreenRect filled = frame.rect;
                // The fill grows from the left edge over the background: a slider 200 wide at 0.25
                // gets a fill 50 wide, and at zero none is drawn.
                filled.width *= slider->normalizedValue();
                if (filled.width > 0) {
                    painter.fillRect(filled, tinted(object, slider->fillColor));
                }
            }
        }
    });
    // Drawn after the walk, so no widget covers the outline, wherever the focused object sits in
    // the hierarchy.
    if (const GameObject* focused = focus_.get(); focused && focused->activeInHierarchy()) {
        drawFocusOutline(painter, rectOf(*focused));
    }
    // The immediate-mode GUI's quads go over the canvas.
    engine_.get<Gui>().paint(painter);
    painter.end();
}

}  // namespace cr
