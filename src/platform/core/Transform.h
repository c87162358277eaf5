#pragma once
// Position, rotation and scale of an object, local to its parent. World values are derived
// from the parents and kept until this transform or an ancestor changes: a change marks the
// object and everything below it stale (stopping at what is stale already, since below a
// stale transform everything is stale), and a read recomputes only what is stale.
// version() counts the changes to the world pose, so a service can tell what moved.
#include <cstdint>

#include "platform/core/Math.h"

namespace cr {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        changed();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        changed();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        changed();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) {
        localRotation_ = Quat::euler(degrees);
        changed();
    }

    Vec3 position() const {
        refresh();
        return worldPosition_;
    }
    void setPosition(Vec3 p);
    Quat rotation() const {
        refresh();
        return worldRotation_;
    }
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    Vec3 lossyScale() const {
        refresh();
        return worldScale_;
    }
    // Grows whenever the world pose may have changed: this transform's or an ancestor's.
    // Reading it brings the world values up to date first: a stale transform would not count
    // its ancestors' later changes, so a version read while stale could miss one.
    std::uint64_t version() const {
        refresh();
        return version_;
    }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void translate(Vec3 offset, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

private:
    friend class GameObject;
    friend class Scene;
    // This transform's own values changed (or its parent did): it and its subtree go stale.
    void changed();
    void markStale();
    void refresh() const {
        if (stale_) {
            recompute();
        }
    }
    void recompute() const;

    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    std::uint64_t version_ = 0;
    mutable bool stale_ = true;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_ = Vec3::one();
};

}  // namespace cr
