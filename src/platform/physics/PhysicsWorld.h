#pragma once
// The physics service: rigid bodies, colliders, triggers, wheels and ray casts on Bullet.
// Guarantees: one fixed step per engine physics step; contacts are reported after the step as
// enter/stay/exit, each once, sorted by collider pair, to the components on each collider's
// object and on its body's object; a collider that leaves the world (disabled, deactivated,
// destroyed) reports its exits to the other side at once; no callback reaches a destroyed or
// inactive component. Algorithm: sync moved transforms -> wheels -> Bullet step -> write poses
// back -> this step's touching pairs merged against the last step's (ContactTracker).
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsTypes.h"

class btPersistentManifold;

namespace cr {

class Collider;
class RigidBody;
class WheelCollider;
struct WorldCore;
struct ColliderCore;
struct BodyCore;

class PhysicsWorld : public EngineService {
public:
    // Separation below which two surfaces count as touching, metres.
    static constexpr float kTouchDistance = 0.005f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 gravity);

    // The closest collider along the ray within maxDistance; direction need not be unit.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = kInfiniteDistance,
                                      const RaycastFilter& filter = {});
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfiniteDistance,
                                      const RaycastFilter& filter = {});

    // One step without an engine (tools, benchmarks): what physicsStep does.
    void step(float stepSeconds);
    // Builds what was added or changed since the last step; steps and queries do it anyway.
    void flush();

    std::uint64_t stepCount() const { return stepCount_; }
    // Pairs touching after the last step, sorted.
    const std::vector<ColliderPair>& touchingPairs() const { return tracker_.touching(); }
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }

    // EngineService
    void physicsStep(Engine& engine, float stepSeconds) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;
    void sceneLoaded(Engine& engine, Scene& scene) override;

    // Used by the physics components as they go live and leave.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void bodyChanged(RigidBody& body);
    void addWheel(WheelCollider& wheel);
    void removeWheel(WheelCollider& wheel);

private:
    struct Touch;
    struct TouchRun;
    struct ManifoldTouches;
    enum class Phase { Enter, Stay, Exit };
    friend class RigidBody;

    void attachCollider(Collider& collider);
    void detachCollider(Collider& collider);
    void buildStandalone(Collider& collider);
    void rebuildBody(RigidBody& body);
    RigidBody* ownerFor(const Collider& collider) const;
    void markSubtreeColliders(GameObject& root);
    void pushGamePoses();
    void pushBodyPose(RigidBody& body);
    void placeCollider(ColliderCore& core);  // once its version changed
    void simulateWheels(float stepSeconds);
    void pullBodyPoses();
    void collectTouches();
    bool keepTouches();
    void readManifold(const btPersistentManifold& manifold, std::uint32_t slot,
                      ManifoldTouches& into);
    std::pair<const Touch*, const Touch*> touchesOf(const ColliderPair& pair);
    void deliverChanges(const ContactTracker::Changes& changes);
    void deliverExitsOf(Collider& leaving);
    void deliverSide(Collider& self, Collider& other, Phase phase, bool trigger, const Touch* first,
                     const Touch* last, bool selfIsFirst, bool bothInWorld);
    Collider* colliderById(std::uint64_t id) const;

    std::unique_ptr<WorldCore> core_;
    Vec3 gravity_{0, -9.81f, 0};
    std::uint64_t nextId_ = 1;
    std::uint64_t stepCount_ = 0;
    bool unloading_ = false;
    // Registration order; removal keeps it, so iteration is deterministic.
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    // Bodies whose transforms changed since the last step read them, listed by their watches;
    // the step places only these.
    std::vector<BodyCore*> movedBodies_;
    std::vector<BodyCore*> movingBodies_;
    std::uint64_t nextBodyOrder_ = 0;
    // The colliders that stand alone in Bullet (statics, triggers), in registration order:
    // the ones whose versions are checked every step. Rebuilt after any of them changes.
    std::vector<ColliderCore*> standalone_;
    bool standaloneStale_ = true;
    std::vector<Collider*> dirtyColliders_;
    std::vector<RigidBody*> dirtyBodies_;
    ContactTracker tracker_;
    std::vector<ColliderPair> touchingNow_;
    std::vector<ColliderPair> stayed_;
    // What was read from each place of Bullet's manifold list, and this step's runs of one
    // pair's touches, sorted by pair; pairTouches_ joins a pair's runs when it has several.
    std::vector<ManifoldTouches> manifoldTouches_;
    std::vector<TouchRun> touchRuns_;
    std::vector<Touch> pairTouches_;
    // Places of the manifold list in use after the last step; whether this step's runs and
    // pairs are the last step's; the runs a re-read place held, to compare.
    std::size_t placesInUse_ = 0;
    bool touchesKept_ = false;
    std::vector<TouchRun> keptRuns_;
    // Collisions handed to callbacks, reused from step to step; one per nesting level, since a
    // callback may make a collider leave and so deliver exits inside a delivery.
    std::vector<std::unique_ptr<Collision>> collisions_;
    std::size_t collisionDepth_ = 0;
};

}  // namespace cr
