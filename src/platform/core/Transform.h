#pragma once
// Position, rotation and scale of an object, local to its parent. World values are derived
// from the parents and kept until this transform or an ancestor changes: a change marks the
// object and everything below it stale (stopping at what is stale already, since below a
// stale transform everything is stale), and a read recomputes only what is stale.
// version() counts the changes to the world pose, so a service can tell what moved; a
// TransformWatch is told instead, so a service need not look at what did not move.
#include <cstdint>

#include "platform/core/Math.h"

namespace cr {

class GameObject;
class Transform;

// Told when the world pose of the transform it watches may have changed: once, at the first
// change (its own or an ancestor's) after the pose was last read. Reading the world pose (any
// world value or version()) arms it again. A transform keeps several watches.
class TransformWatch {
public:
    TransformWatch() = default;
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;
    virtual void poseChanged() = 0;
    Transform* watched() const { return on_; }

protected:
    ~TransformWatch();

private:
    friend class Transform;
    Transform* on_ = nullptr;
    TransformWatch* next_ = nullptr;
};

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        keep();
        localPosition_ = p;
        changed();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        keep();
        localRotation_ = q.normalized();
        changed();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        keep();
        localScale_ = s;
        changed();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) {
        keep();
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

    // A watch is on one transform at a time; watching again moves it.
    void watch(TransformWatch& watch);
    static void unwatch(TransformWatch& watch);

    // The local values as they stood when `*mark` last changed: from then on, the first write
    // keeps the values it replaces, so a service can work out a pose as of its last look (a
    // draw) after things moved on. `mark` must outlive this transform's writes.
    struct LocalPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    void keepPosesAt(const std::uint64_t* mark) { keepMark_ = mark; }
    bool keepsPosesAt(const std::uint64_t* mark) const { return keepMark_ == mark; }
    // As at mark value `mark`; `moved` is set when they changed since.
    LocalPose localPoseAt(std::uint64_t mark, bool& moved) const {
        if (keepMark_ != nullptr && keptAt_ == mark) {
            moved = true;
            return kept_;
        }
        return {localPosition_, localRotation_, localScale_};
    }

private:
    friend class GameObject;
    friend class Scene;
    // This transform's own values changed (or its parent did): it and its subtree go stale.
    // Inline, as a turning object calls it every frame; the children are visited only when
    // one of them was read since, as below a stale one everything is stale.
    void changed() {
        ++version_;
        if (!stale_) {
            stale_ = true;
            notifyWatches();
            if (freshChildren_) {
                markChildrenStale();
            }
        }
    }
    void markStale();
    void markChildrenStale();
    void refresh() const {
        if (stale_) {
            recompute();
        }
    }
    void recompute() const;
    void keep() {
        if (keepMark_ != nullptr && keptAt_ != *keepMark_) {
            keptAt_ = *keepMark_;
            kept_ = {localPosition_, localRotation_, localScale_};
        }
    }
    void notifyWatches() {
        for (TransformWatch* w = watches_; w != nullptr; w = w->next_) {
            w->poseChanged();
        }
    }

    // What a change touches first, close together; the kept pose, seldom used, last.
    GameObject* owner_;
    TransformWatch* watches_ = nullptr;
    const std::uint64_t* keepMark_ = nullptr;
    std::uint64_t version_ = 0;
    mutable bool stale_ = true;
    // Set when a child works out its world values: until then every child is stale.
    mutable bool freshChildren_ = false;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_ = Vec3::one();
    std::uint64_t keptAt_ = ~std::uint64_t{0};
    LocalPose kept_;
};

}  // namespace cr
