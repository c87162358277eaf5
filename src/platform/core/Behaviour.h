#pragma once
// The base of every component. Hooks are empty by default; the engine calls them in the frame
// order documented in Engine.h. A component belongs to one object and dies with it.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/ClassInfo.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace cr {

class Collider;
struct Collision;
class Engine;
class GameObject;
class Scene;
class Time;
class Transform;

class Behaviour {
public:
    Behaviour() = default;
    // A copy (made when an object is copied) is a fresh, unattached component with the same fields.
    Behaviour(const Behaviour& other) : enabled_(other.enabled_) {}
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGui() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionStay(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    // Delivered after the draw when the object comes into or leaves every camera's view.
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    virtual void onApplicationQuit() {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    Time& time() const;
    const ClassInfo& classInfo() const { return *info_; }
    const std::string& typeName() const { return info_->name; }
    const Lifetime& lifetime() const { return lifetime_; }
    bool isDestroyed() const { return destroyed_; }

    // Runs the named operation of this component `seconds` of game time from now.
    void invoke(std::string_view operation, float seconds, Argument argument = {});
    void cancelInvoke();
    void cancelInvoke(std::string_view operation);
    bool isInvoking(std::string_view operation) const;
    // Calls a named operation now; false when this class has no such operation.
    bool callOperation(std::string_view operation, const Argument& argument = {});

    void startSequence(Sequence sequence);
    void stopAllSequences();

    template <class T>
    T* getComponent() const;

private:
    friend class GameObject;
    friend class Scene;

    bool enabled_ = true;
    bool created_ = false;  // onCreate has run
    bool started_ = false;  // start has run
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    // started, enabled, alive and on an active object: the one flag the frame walks test.
    bool runnable_ = false;
    std::size_t listIndex_ = 0;                          // place in the scene's component list
    std::array<std::size_t, kWalkedHooks> walkIndex_{};  // place in each walk it takes part in
    GameObject* object_ = nullptr;
    const ClassInfo* info_ = nullptr;
    Lifetime lifetime_;
};

}  // namespace cr
