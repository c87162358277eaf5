#pragma once
// A scene object: name, tag, active flag, parent, ordered children, transform, components.
// The scene owns its objects; an object owns its components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfoOf.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace cr {

class Engine;
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // The collision layer (0 is "Default") and, one bit a layer, the layers it meets; read
    // when the physics builds the object's colliders.
    int collisionLayer() const { return collisionLayer_; }
    std::uint32_t collisionMask() const { return collisionMask_; }
    void setCollisionLayer(int layer, std::uint32_t mask) {
        collisionLayer_ = layer;
        collisionMask_ = mask;
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Enables or disables the components below at once, as a player would expect.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // keepWorldPose: the object stays where it is in the world, its local values change.
    void setParent(GameObject* parent, bool keepWorldPose = true);
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    GameObject* findChild(std::string_view path) const;  // "a/b" below this object
    int siblingIndex() const;
    std::string path() const;  // "Root/Child/Grandchild"

    template <class T>
    T& addComponent() {
        return static_cast<T&>(addComponent(classInfoOf<T>()));
    }
    Behaviour& addComponent(const ClassInfo& info);
    Behaviour& addComponent(std::unique_ptr<Behaviour> component, const ClassInfo& info);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->isDestroyed()) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->isDestroyed()) {
                found.push_back(t);
            }
        }
        return found;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* t = getComponent<T>()) {
            return t;
        }
        for (GameObject* c : children_) {
            if (T* t = c->getComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->parent_) {
            if (T* t = o->getComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

    Scene& scene() const { return *scene_; }
    Engine& engine() const;
    const Lifetime& lifetime() const { return lifetime_; }
    bool isDestroyed() const { return destroyed_; }

private:
    friend class Scene;
    void refreshActiveInHierarchy(bool parentActive);
    void detachFromParent();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int collisionLayer_ = 0;
    std::uint32_t collisionMask_ = 0xFFFFFFFFu;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    std::size_t storageIndex_ = 0;  // place in the scene's object list
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    Transform transform_;
    Lifetime lifetime_;
};

template <class T>
T* Behaviour::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace cr
