/*
 * Keeps an object's place in the scene tree and its active state, and hands new components to the
 * scene. An object is listed in its parent's children or, without a parent, in the scene's roots.
 * A change of active state runs down the subtree through refreshActiveInHierarchy, which calls
 * into the scene for the components' hooks. Those hooks can re-enter this code, so the walks use
 * copies or re-check state.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace cr {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Handles to the object and its components read as none before the first component destructor
    // runs.
    lifetime_.end();
    for (auto& c : components_) {
        c->lifetime_.end();
    }
}

Engine& GameObject::engine() const {
    return scene_->engine();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) {
        return;
    }
    activeSelf_ = active;
    // A root counts as having an active parent. Under an inactive parent the flag is stored but no
    // hook runs.
    refreshActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the walk: the flags below depend on this one and their own
    // activeSelf_.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    scene_->objectActiveChanged(*this);
    if (scene_->isLive()) {
        // Hooks may add components or change children: walk what was there when we began.
        std::size_t count = components_.size();
        // Indexed because a hook's addComponent may reallocate the list. The loop stops if a hook
        // flips the state, since that nested call has dealt with the components itself.
        for (std::size_t i = 0; i < count && activeInHierarchy_ == now; ++i) {
            Behaviour& c = *components_[i];
            now ? scene_->componentActivated(c) : scene_->componentDeactivated(c);
        }
    }
    std::vector<GameObject*> children = children_;
    for (GameObject* child : children) {
        // Skips a child that a hook has moved elsewhere; setParent refreshed it there.
        if (child->parent_ == this) {
            child->refreshActiveInHierarchy(activeInHierarchy_);
        }
    }
}

void GameObject::detachFromParent() {
    if (parent_ != nullptr) {
        // Listed once; a subtree is destroyed from its first child on, so stop at the match.
        auto& siblings = parent_->children_;
        if (auto it = std::find(siblings.begin(), siblings.end(), this); it != siblings.end()) {
            siblings.erase(it);
        }
        parent_ = nullptr;
    } else {
        scene_->detachRoot(*this);
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) {
        return;
    }
    for (GameObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            return;  // would make a cycle
        }
    }
    // Read before detaching, while the old parent still applies.
    Vec3 worldPosition = transform_.position();
    Quat worldRotation = transform_.rotation();
    detachFromParent();
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(this);
    } else {
        scene_->attachRoot(*this);
    }
    // The new parent's pose applies from now on, whether or not the world pose is kept.
    transform_.changed();
    if (keepWorldPose) {
        transform_.setPosition(worldPosition);
        transform_.setRotation(worldRotation);
    }
    refreshActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// Follows the first child that matches each part, with no backtracking: "Arm/Hand" looks below the
// first "Arm" alone. An empty path gives this object.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current != nullptr) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : current->children_) {
            if (c->name_ == part) {
                next = c;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ != nullptr ? parent_->children_ : scene_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::string GameObject::path() const {
    return parent_ != nullptr ? parent_->path() + "/" + name_ : name_;
}

Behaviour& GameObject::addComponent(const ClassInfo& info) {
    return addComponent(info.create(), info);
}

Behaviour& GameObject::addComponent(std::unique_ptr<Behaviour> component, const ClassInfo& info) {
    Behaviour& added = *component;
    // Both pointers must be set before componentAdded, which reads them and in a live scene may
    // run onCreate before this returns.
    added.object_ = this;
    added.info_ = &info;
    components_.push_back(std::move(component));
    scene_->componentAdded(added);
    return added;
}

}  // namespace cr
