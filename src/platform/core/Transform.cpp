/*
 * Keeps cached world poses in step with local values along the parent chain. A setter calls
 * keep(), stores the new local value, then calls changed(); keep() has to come first, because it
 * copies the values about to be overwritten. Staleness travels down through markChildrenStale()
 * and markStale(), while a read travels up: recompute() asks the parent, which refreshes itself
 * before answering. freshChildren_ joins the two directions.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace cr {

TransformWatch::~TransformWatch() {
    Transform::unwatch(*this);
}

Transform::~Transform() {
    // Each pass unlinks the head, so the list shrinks until it is empty, and the watches are left
    // pointing at no transform.
    while (watches_ != nullptr) {
        unwatch(*watches_);
    }
}

void Transform::watch(TransformWatch& watch) {
    // A watch has a single next_ link, so adding it while it is still in a list would lose that
    // list's tail or close it into a loop.
    unwatch(watch);
    watch.on_ = this;
    watch.next_ = watches_;
    watches_ = &watch;
}

void Transform::unwatch(TransformWatch& watch) {
    Transform* on = watch.on_;
    if (on == nullptr) {
        return;
    }
    // Walks the links rather than the nodes, so removing the head needs no special case.
    for (TransformWatch** link = &on->watches_; *link != nullptr; link = &(*link)->next_) {
        if (*link == &watch) {
            *link = watch.next_;
            break;
        }
    }
    watch.on_ = nullptr;
    watch.next_ = nullptr;
}

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p != nullptr ? &p->transform() : nullptr;
}

void Transform::markStale() {
    if (stale_) {
        return;  // everything below is stale already
    }
    stale_ = true;
    ++version_;
    notifyWatches();
    if (freshChildren_) {
        markChildrenStale();
    }
}

void Transform::markChildrenStale() {
    freshChildren_ = false;
    for (GameObject* child : owner_->children()) {
        child->transform().markStale();
    }
}

// The same arithmetic as walking up the parents on every read, so cached and fresh values are
// equal to the last bit (physics and recorded runs depend on that).
void Transform::recompute() const {
    const Transform* p = parent();
    if (p != nullptr) {
        worldPosition_ = p->transformPoint(localPosition_);
        worldRotation_ = (p->rotation() * localRotation_).normalized();
        worldScale_ = cr::scale(p->lossyScale(), localScale_);
        // The parent was refreshed by the reads above. Without this flag its next change would
        // skip the children, and this one would keep an outdated world pose.
        p->freshChildren_ = true;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ = false;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    keep();
    localPosition_ = p != nullptr ? p->inverseTransformPoint(world) : world;
    changed();
}

void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    keep();
    localRotation_ = (p != nullptr ? p->rotation().inverse() * world : world).normalized();
    changed();
}

void Transform::translate(Vec3 offset, Space space) {
    // A Self offset is turned but not scaled, so its length stays in world units.
    setPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat delta = Quat::euler(eulerDegrees);
    if (space == Space::Self) {
        keep();
        // Multiplying on the right turns about the object's own axes; the World branch multiplies
        // on the left.
        localRotation_ = (localRotation_ * delta).normalized();
        changed();
    } else {
        setRotation(delta * rotation());
    }
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 direction = target - position();
    // Compares a squared length, so a target closer than about 1e-6 units leaves the rotation
    // alone.
    if (direction.lengthSquared() > 1e-12f) {
        setRotation(Quat::lookRotation(direction, worldUp));
    }
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * cr::scale(localScale_, local);
    const Transform* up = parent();
    return up != nullptr ? up->transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* up = parent();
    // Undoes the ancestors from the root down, then this transform. With an unrotated root at x =
    // 10 and scale 2, world x = 14 gives (14 - 10) / 2 = 2. An axis of scale 0 yields 0 instead of
    // dividing by zero.
    Vec3 inParent = up != nullptr ? up->inverseTransformPoint(world) : world;
    Vec3 unrotated = localRotation_.inverse() * (inParent - localPosition_);
    auto safeDivide = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safeDivide(unrotated.x, localScale_.x), safeDivide(unrotated.y, localScale_.y),
            safeDivide(unrotated.z, localScale_.z)};
}

}  // namespace cr
