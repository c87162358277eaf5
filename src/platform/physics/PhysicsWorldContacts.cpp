// Contacts of a step: read from Bullet's manifolds, merged against the last step's, delivered.
// Guarantees: enter, stay and exit each once, in pair order, enters before stays before exits,
// each side on its collider's object and then on its body's; a collider that leaves reports
// its exits at once; nothing reaches an inactive or destroyed component. Algorithm: each place
// of the manifold list keeps what was read there until Bullet looks at it again; the runs of
// touches, sorted by pair, give this step's pairs for the tracker to merge.
#include <algorithm>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/RigidBody.h"

namespace cr {

namespace {

// The hook a delivery calls, by phase and kind.
Hook contactHook(int phase, bool trigger) {
    static constexpr Hook kTrigger[] = {Hook::TriggerEnter, Hook::TriggerStay, Hook::TriggerExit};
    static constexpr Hook kSolid[] = {Hook::CollisionEnter, Hook::CollisionStay,
                                      Hook::CollisionExit};
    return trigger ? kTrigger[phase] : kSolid[phase];
}

bool anyListens(const GameObject* object, Hook hook) {
    if (object == nullptr) {
        return false;
    }
    for (const auto& c : object->components()) {
        if (c->classInfo().overrides(hook)) {
            return true;
        }
    }
    return false;
}

}  // namespace

Collider* PhysicsWorld::colliderById(std::uint64_t id) const {
    auto it = std::lower_bound(colliders_.begin(), colliders_.end(), id,
                               [](const Collider* c, std::uint64_t v) { return c->id_ < v; });
    return it != colliders_.end() && (*it)->id_ == id ? *it : nullptr;
}

void PhysicsWorld::readManifold(const btPersistentManifold& manifold, std::uint32_t slot,
                                ManifoldTouches& into) {
    into.manifold = &manifold;
    into.touches.clear();
    into.runs.clear();
    int points = manifold.getNumContacts();
    for (int p = 0; p < points; ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        if (point.getDistance() > kTouchDistance) {
            continue;
        }
        Collider* a = colliderOf(manifold.getBody0(), point.m_index0);
        Collider* b = colliderOf(manifold.getBody1(), point.m_index1);
        if (a == nullptr || b == nullptr || a == b) {
            continue;
        }
        ColliderPair pair = ColliderPair::of(a->id_, b->id_, a->isTrigger_ || b->isTrigger_);
        // Bullet's normal points from body 1 towards body 0.
        Vec3 normal = fromBt(point.m_normalWorldOnB);
        Vec3 middle =
            (fromBt(point.getPositionWorldOnA()) + fromBt(point.getPositionWorldOnB())) * 0.5f;
        auto at = static_cast<std::uint32_t>(into.touches.size());
        if (into.runs.empty() || !(into.runs.back().pair == pair)) {
            into.runs.push_back({pair, slot, at, at});
        }
        ++into.runs.back().end;
        into.touches.push_back(
            {pair, middle, pair.first == a->id_ ? normal : -normal, point.getDistance()});
    }
}

bool PhysicsWorld::keepTouches() {
    // No manifold made or dropped since the last step: every place holds the manifold it held,
    // and only the ones this step looked at may show other touches. When those still make the
    // same runs, this step's runs and pairs are the last step's.
    NotingDispatcher& dispatcher = core_->dispatcher;
    auto manifolds = static_cast<std::size_t>(dispatcher.getNumManifolds());
    bool kept = !dispatcher.listChanged && manifolds == placesInUse_;
    dispatcher.listChanged = false;
    auto sameRuns = [](const std::vector<TouchRun>& x, const std::vector<TouchRun>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const TouchRun& a, const TouchRun& b) {
                              return a.pair == b.pair && a.pair.trigger == b.pair.trigger &&
                                     a.slot == b.slot && a.begin == b.begin && a.end == b.end;
                          });
    };
    for (const btPersistentManifold* manifold : dispatcher.refreshed) {
        if (!kept) {
            break;
        }
        auto slot = static_cast<std::size_t>(manifold->m_index1a);
        if (slot >= manifolds || manifoldTouches_[slot].manifold != manifold) {
            return false;
        }
        ManifoldTouches& place = manifoldTouches_[slot];
        keptRuns_.assign(place.runs.begin(), place.runs.end());
        readManifold(*manifold, static_cast<std::uint32_t>(slot), place);
        kept = sameRuns(keptRuns_, place.runs);
    }
    return kept;
}

void PhysicsWorld::collectTouches() {
    touchesKept_ = keepTouches();
    if (touchesKept_) {
        return;
    }
    touchingNow_.clear();
    touchRuns_.clear();
    // Each place of Bullet's manifold list keeps what was read there: a manifold that this
    // step's collision pass did not look at (its two sides slept through it) was left as it
    // was, so its touches are too, and a pile of sleeping bodies on the ground costs nothing
    // per point. A manifold made or moved since sits in a place that held another, or was
    // looked at, and is read afresh. Places past the end are emptied, so a place only ever
    // holds what its manifold showed at the last step.
    NotingDispatcher& dispatcher = core_->dispatcher;
    std::vector<const btPersistentManifold*>& refreshed = dispatcher.refreshed;
    std::sort(refreshed.begin(), refreshed.end());
    auto manifolds = static_cast<std::size_t>(dispatcher.getNumManifolds());
    if (manifoldTouches_.size() < manifolds) {
        manifoldTouches_.resize(manifolds);
    }
    for (std::size_t m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold =
            dispatcher.getManifoldByIndexInternal(static_cast<int>(m));
        ManifoldTouches& place = manifoldTouches_[m];
        if (place.manifold != manifold ||
            std::binary_search(refreshed.begin(), refreshed.end(), manifold)) {
            readManifold(*manifold, static_cast<std::uint32_t>(m), place);
        }
        touchRuns_.insert(touchRuns_.end(), place.runs.begin(), place.runs.end());
    }
    for (std::size_t m = manifolds; m < manifoldTouches_.size(); ++m) {
        manifoldTouches_[m].manifold = nullptr;
    }
    placesInUse_ = manifolds;
    // By pair, then in Bullet's order (place, then point): the same for every run of a game.
    auto byPair = [](const TouchRun& x, const TouchRun& y) {
        if (!(x.pair == y.pair)) {
            return x.pair < y.pair;
        }
        return x.slot != y.slot ? x.slot < y.slot : x.begin < y.begin;
    };
    if (!std::is_sorted(touchRuns_.begin(), touchRuns_.end(), byPair)) {
        std::sort(touchRuns_.begin(), touchRuns_.end(), byPair);
    }
    for (const TouchRun& run : touchRuns_) {
        if (touchingNow_.empty() || !(touchingNow_.back() == run.pair)) {
            touchingNow_.push_back(run.pair);
        }
    }
}

std::pair<const PhysicsWorld::Touch*, const PhysicsWorld::Touch*> PhysicsWorld::touchesOf(
    const ColliderPair& pair) {
    auto range =
        std::equal_range(touchRuns_.begin(), touchRuns_.end(), TouchRun{pair, 0, 0, 0},
                         [](const TouchRun& x, const TouchRun& y) { return x.pair < y.pair; });
    if (range.first == range.second) {
        return {nullptr, nullptr};
    }
    auto span = [&](const TouchRun& run) {
        const std::vector<Touch>& touches = manifoldTouches_[run.slot].touches;
        return std::pair{touches.data() + run.begin, touches.data() + run.end};
    };
    if (range.second - range.first == 1) {
        return span(*range.first);
    }
    // One pair seen through several manifolds: its touches handed over in one piece.
    pairTouches_.clear();
    for (auto run = range.first; run != range.second; ++run) {
        auto [first, last] = span(*run);
        pairTouches_.insert(pairTouches_.end(), first, last);
    }
    return {pairTouches_.data(), pairTouches_.data() + pairTouches_.size()};
}

void PhysicsWorld::deliverChanges(const ContactTracker::Changes& changes) {
    // The lists belong to the tracker and stay put while callbacks run: a collider leaving
    // during delivery goes through forget(), which edits only the tracker's own pair list.
    auto deliverAll = [&](const std::vector<ColliderPair>& pairs, Phase phase) {
        for (const ColliderPair& pair : pairs) {
            const Touch* first = nullptr;
            const Touch* last = nullptr;
            if (phase != Phase::Exit && !pair.trigger) {
                std::tie(first, last) = touchesOf(pair);
            }
            for (int side = 0; side < 2; ++side) {
                Collider* a = colliderById(pair.first);
                Collider* b = colliderById(pair.second);
                if (a == nullptr || b == nullptr) {
                    break;  // one left the world meanwhile and has reported its exits
                }
                Collider& self = side == 0 ? *a : *b;
                Collider& other = side == 0 ? *b : *a;
                deliverSide(self, other, phase, pair.trigger, first, last, side == 0, true);
            }
        }
    };
    deliverAll(changes.entered, Phase::Enter);
    // "Stay" goes to every touching pair every step: skipped outright when nothing in the
    // scene listens for it.
    if (!colliders_.empty()) {
        const Scene& scene = colliders_.front()->scene();
        if (scene.listenerCount(Hook::TriggerStay) > 0 ||
            scene.listenerCount(Hook::CollisionStay) > 0) {
            // What touches now and did not just enter, touched before: the pairs that stay.
            stayed_.clear();
            std::set_difference(touchingNow_.begin(), touchingNow_.end(), changes.entered.begin(),
                                changes.entered.end(), std::back_inserter(stayed_));
            deliverAll(stayed_, Phase::Stay);
        }
    }
    deliverAll(changes.exited, Phase::Exit);
}

void PhysicsWorld::deliverExitsOf(Collider& leaving) {
    for (const ColliderPair& pair : tracker_.forget(leaving.id_)) {
        std::uint64_t otherId = pair.first == leaving.id_ ? pair.second : pair.first;
        Collider* other = colliderById(otherId);
        if (other == nullptr) {
            continue;
        }
        bool leavingFirst = pair.first == leaving.id_;
        // Pair order: the smaller id's side hears first, as in a normal step.
        if (leavingFirst) {
            deliverSide(leaving, *other, Phase::Exit, pair.trigger, nullptr, nullptr, true, false);
            deliverSide(*other, leaving, Phase::Exit, pair.trigger, nullptr, nullptr, false, false);
        } else {
            deliverSide(*other, leaving, Phase::Exit, pair.trigger, nullptr, nullptr, true, false);
            deliverSide(leaving, *other, Phase::Exit, pair.trigger, nullptr, nullptr, false, false);
        }
    }
}

void PhysicsWorld::deliverSide(Collider& self, Collider& other, Phase phase, bool trigger,
                               const Touch* first, const Touch* last, bool selfIsFirst,
                               bool bothInWorld) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    RigidBody* selfBody = self.attachedRigidBody();
    if (selfBody != nullptr && &selfBody->gameObject() != objects[0]) {
        objects[1] = &selfBody->gameObject();
    }
    const Hook hook = contactHook(static_cast<int>(phase), trigger);
    if (!anyListens(objects[0], hook) && !anyListens(objects[1], hook)) {
        return;
    }
    if (collisionDepth_ == collisions_.size()) {
        collisions_.push_back(std::make_unique<Collision>());
    }
    Collision& collision = *collisions_[collisionDepth_];
    ++collisionDepth_;
    struct Release {
        std::size_t& depth;
        ~Release() { --depth; }
    } release{collisionDepth_};
    collision.collider = nullptr;
    collision.gameObject = nullptr;
    collision.rigidBody = nullptr;
    collision.relativeVelocity = {};
    collision.contacts.clear();
    if (!trigger) {
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.rigidBody = other.attachedRigidBody();
        for (const Touch* t = first; t != nullptr && t != last; ++t) {
            Vec3 normal = selfIsFirst ? t->normalTowardFirst : -t->normalTowardFirst;
            collision.contacts.push_back({t->point, normal, t->separation, &self, &other});
        }
        if (!collision.contacts.empty()) {
            // Speeds from before the step: after it the solver has already stopped the impact.
            Vec3 at = collision.contacts.front().point;
            auto impactVelocity = [&](const RigidBody* b) {
                if (b == nullptr || !b->core_) {
                    return Vec3{};
                }
                return b->core_->velocityBeforeStep +
                       cross(b->core_->spinBeforeStep, at - b->worldCenterOfMass());
            };
            collision.relativeVelocity =
                impactVelocity(collision.rigidBody) - impactVelocity(selfBody);
        }
    }
    auto stillValid = [&] { return bothInWorld ? self.inWorld() && other.inWorld() : true; };
    for (GameObject* object : objects) {
        if (object == nullptr) {
            continue;
        }
        // Components are only ever destroyed at the end of the frame, so indices stay valid;
        // ones added by a callback sit past `count` and wait for the next step.
        const auto& components = object->components();
        const std::size_t count = components.size();
        for (std::size_t i = 0; i < count && i < components.size(); ++i) {
            Behaviour& receiver = *components[i];
            if (!stillValid()) {
                return;
            }
            if (!receiver.classInfo().overrides(hook) || !receiver.isActiveAndEnabled()) {
                continue;
            }
            Scene& scene = receiver.scene();
            switch (phase) {
                case Phase::Enter:
                    if (trigger) {
                        scene.guarded(receiver, "trigger enter",
                                      [&] { receiver.onTriggerEnter(other); });
                    } else {
                        scene.guarded(receiver, "collision enter",
                                      [&] { receiver.onCollisionEnter(collision); });
                    }
                    break;
                case Phase::Stay:
                    if (trigger) {
                        scene.guarded(receiver, "trigger stay",
                                      [&] { receiver.onTriggerStay(other); });
                    } else {
                        scene.guarded(receiver, "collision stay",
                                      [&] { receiver.onCollisionStay(collision); });
                    }
                    break;
                case Phase::Exit:
                    if (trigger) {
                        scene.guarded(receiver, "trigger exit",
                                      [&] { receiver.onTriggerExit(other); });
                    } else {
                        scene.guarded(receiver, "collision exit",
                                      [&] { receiver.onCollisionExit(collision); });
                    }
                    break;
            }
        }
    }
}

}  // namespace cr
