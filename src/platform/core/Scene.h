#pragma once
// A scene owns its objects and drives their components' lifecycle.
// Guarantees: created runs once, before enabled; start runs once, before the first step or
// update; a component added or enabled during a walk is first updated in the next frame;
// destruction is deferred to the end of the frame, and every handle into a destroyed object
// or an unloaded scene reads as none.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex = -1);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLive() const { return live_; }

    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A deep copy: children, components and their fields; references that point inside the
    // original hierarchy point at the matching copies.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation);
    void destroy(GameObject& object, float delaySeconds = 0);
    void destroy(Behaviour& component, float delaySeconds = 0);

    // "a/b/c" is a path from a root object; a plain name matches the first active object
    // with that name, in hierarchy order.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Behaviour* b : behaviours_) {
            if (b != nullptr && (includeInactive || isActiveAndEnabled(*b))) {
                if (auto* t = dynamic_cast<T*>(b)) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Behaviour* b : behaviours_) {
            if (b != nullptr && (includeInactive || isActiveAndEnabled(*b))) {
                if (auto* t = dynamic_cast<T*>(b)) {
                    found.push_back(t);
                }
            }
        }
        return found;
    }
    const std::vector<GameObject*>& roots() const {
        if (rootsGone_ != 0) {
            dropGoneRoots();
        }
        return roots_;
    }
    // Live components whose class overrides `hook`: a service may skip a hook nobody has.
    std::size_t listenerCount(Hook hook) const {
        return hookCounts_[static_cast<std::size_t>(hook)];
    }
    std::size_t objectCount() const { return objects_.size(); }

    // Driven by the engine, in frame order.
    void activate();
    void unload();
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void runLateUpdates();
    void runGui();
    void runApplicationQuit();
    void destroyPending();

    // Called by objects and components when their state changes.
    void componentAdded(Behaviour& component);
    void componentActivated(Behaviour& component);
    void componentDeactivated(Behaviour& component);
    void componentEnabledChanged(Behaviour& component);
    void objectActiveChanged(GameObject& object);
    void attachRoot(GameObject& object);
    void detachRoot(GameObject& object);
    // Runs a hook; an exception becomes a log line naming the object and component.
    template <class F>
    void guarded(Behaviour& component, const char* hook, F&& call);

private:
    static void refreshRunnable(Behaviour& b) { b.runnable_ = b.started_ && isActiveAndEnabled(b); }
    static bool isActiveAndEnabled(const Behaviour& b) {
        return b.enabled_ && !b.destroyed_ && b.object_->activeInHierarchy_;
    }
    void reportHookFailure(Behaviour& component, const char* hook, const char* what);
    template <class Call>
    void walk(Hook hook, Call call, const char* hookName);
    void queueStart(Behaviour& component);
    void destroyNow(GameObject& object);
    void destroyComponentNow(Behaviour& component);
    void endComponent(Behaviour& component);
    void sweepBehaviours();
    void dropGoneRoots() const;
    GameObject& copyTree(const GameObject& original, GameObject* parent, class TreeCopy& copy);

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Roots taken from the front, as unload takes them, are only counted here and dropped
    // when the list is next read: one at a time, each would move all the others.
    mutable std::vector<GameObject*> roots_;
    mutable std::size_t rootsGone_ = 0;
    // Creation order; destroyed slots hold null until the end of the frame.
    std::vector<Behaviour*> behaviours_;
    // Per frame walk, in the same order: only the components whose class overrides its hook.
    std::array<std::vector<Behaviour*>, kWalkedHooks> walks_;
    std::array<std::size_t, static_cast<std::size_t>(Hook::Count)> hookCounts_{};
    std::vector<Handle<Behaviour>> pendingStarts_;
    std::vector<Handle<GameObject>> pendingObjectDestroys_;
    std::vector<Handle<Behaviour>> pendingComponentDestroys_;
    bool behavioursDirty_ = false;
};

template <class F>
void Scene::guarded(Behaviour& component, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        reportHookFailure(component, hook, e.what());
    } catch (...) {
        reportHookFailure(component, hook, "unknown error");
    }
}

// Calls the named operation on every component of `target` that has it; no receiver is fine.
// Returns how many components answered.
int sendMessage(GameObject& target, std::string_view operation, const Argument& argument = {});

}  // namespace cr
