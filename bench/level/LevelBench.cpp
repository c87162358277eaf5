// The test level as a whole: its headless frame loop against bare Bullet stepping the same
// world, what resting crates or many more static boxes and coins add to a frame, what the
// render service (culling, batching, visibility; no backend) adds to a headless frame, and one
// physics step of the second test level, its traffic driving, against bare Bullet.
// Every sample builds the run afresh (not timed), so each round plays exactly the same frames.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "game/GameComponents.h"
#include "platform/app/GameServices.h"
#include "platform/input/InputSource.h"
#include "platform/input/TimelineFormat.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "state/Settings.h"
#include "vehicle/VehicleStandardInput.h"

namespace {

using namespace cr;
namespace fs = std::filesystem;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr long kDriveFrames = 2000;  // the recorded drive reaches the finish at 1960
constexpr int kSettleFrames = 300;   // crates fall asleep within these
constexpr int kIdleFrames = 600;

// Loaded on the first call and kept for the whole process; if loading throws, the static stays
// unset and the next call tries again. The first call comes from inside a timed drive, but
// registerPair's untimed first sample takes that cost.
const Timeline& recordedDrive() {
    static const Timeline drive = [] {
        TimelineResult loaded = loadTimeline(fs::path(CR_FIXTURE_DIR) / "drive_to_finish.json");
        if (!loaded.ok()) {
            throw std::runtime_error(loaded.error);
        }
        return loaded.timeline;
    }();
    return drive;
}

// A whole headless game started at the test level with vehicle 2, as the level tests run it.
struct LevelRun {
    fs::path folder;
    Log log{false};
    QueuedInput input;
    std::unique_ptr<GameServices> services;
    std::size_t nextEvent = 0;

    explicit LevelRun(const std::string& sceneName = "TestLevel", bool renderService = true) {
        static int counter = 0;
        // The process id keeps programs running at the same time apart, and the counter does so
        // for the runs of one process. A folder left by an earlier process with the same id is
        // cleared, so a run starts without stored settings.
        folder = fs::temp_directory_path() /
                 ("cr-level-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        GameServicesSettings settings;
        settings.contentRoot = CR_CONTENT_DIR;
        settings.settingsFile = folder / "settings.db";
        std::string error;
        settings.buildList = BuildList::load(fs::path(CR_CONTENT_DIR) / "build.json", error);
        settings.inputSource = &input;
        settings.registerComponents = registerGameComponents;
        settings.renderService = renderService;
        services = std::make_unique<GameServices>(log, std::move(settings));
        // These flags are static and outlive a run. What one run left set would carry into the
        // next, and its frames would no longer be the same.
        VehicleStandardInput::isLeft = VehicleStandardInput::isRigh = false;
        VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
        writeSetting(services->store, keys::VehicleIndex, 2);
        std::string failed = services->scenes.loadNow(sceneName);
        if (!failed.empty()) {
            throw std::runtime_error(failed);
        }
    }
    // The services go first, while the folder with their settings file still exists. The
    // error_code overload keeps a failed removal from throwing out of the destructor, which would
    // end the program.
    ~LevelRun() {
        services.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    Scene& scene() { return services->engine.scene(); }
    long frame() const { return static_cast<long>(services->engine.time().frameCount()); }

    // Frames with the recorded drive's touches fed as they were recorded.
    void drive(long frames) {
        const Timeline& timeline = recordedDrive();
        // Each frame's events are queued before its tick. The inner loop stops at the first event
        // of another frame, so the timeline must be ordered by frame, and no idle() may skip a
        // frame that has events: an event whose frame has passed would hold back all later ones.
        for (long end = frame() + frames; frame() < end;) {
            for (; nextEvent < timeline.size() && timeline[nextEvent].frame == frame();
                 ++nextEvent) {
                input.queued.push_back(timeline[nextEvent].event);
            }
            services->engine.tick(kFrameSeconds);
        }
    }
    void idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            services->engine.tick(kFrameSeconds);
        }
    }

    // 100 crates on the ground off the route, 10 by 10.
    void addCrates() {
        for (int i = 0; i < 100; ++i) {
            GameObject& crate = scene().createObject("Crate " + std::to_string(i));
            // Crate 37 has column 7 and row 3, so it stands at x = -100 + 17.5 = -82.5 and z = 20
            // + 7.5 = 27.5.
            crate.transform().setPosition({-100.0f + static_cast<float>(i % 10) * 2.5f, 0.5f,
                                           20.0f + static_cast<float>(i / 10) * 2.5f});
            crate.addComponent<RigidBody>().setMass(20);
            crate.addComponent<BoxCollider>();
        }
    }

    // A camera over the start and 500 cubes in five colours around it, half of them in view.
    void addScenery() {
        GameObject& eye = scene().createObject("Bench Camera");
        eye.transform().setPosition({0, 30, -60});
        eye.transform().lookAt({0, 0, 40});
        eye.addComponent<Camera>();
        for (int i = 0; i < 500; ++i) {
            GameObject& cube = scene().createObject("Scenery " + std::to_string(i));
            // Each cube turns 0.7 radians further than the last, while the radius climbs from 20
            // to 167 in steps of 3 and starts over every 50 cubes. Cube 57 gets a radius of 20 + 7
            // * 3 = 41.
            float angle = static_cast<float>(i) * 0.7f;
            float radius = 20.0f + static_cast<float>(i % 50) * 3.0f;
            cube.transform().setPosition({radius * std::sin(angle), 1, radius * std::cos(angle)});
            auto& r = cube.addComponent<MeshRenderer>();
            r.materials[0].color = {0.2f * static_cast<float>(i % 5), 0.5f, 0.3f, 1};
        }
    }

    // Nine more of every static box and every coin, each copy shifted from the last.
    void addStaticCopies() {
        // Collected in full before the first copy is made: instantiating during the walk could
        // change the lists being iterated and copy the copies.
        std::vector<GameObject*> originals;
        for (GameObject* root : scene().roots()) {
            collectCopyable(*root, originals);
        }
        for (GameObject* original : originals) {
            for (int k = 1; k <= 9; ++k) {
                Vec3 shift{4.0f * static_cast<float>(k), 0, 4.0f * static_cast<float>(k)};
                scene().instantiate(*original, original->transform().position() + shift,
                                    original->transform().rotation());
            }
        }
    }

private:
    static void collectCopyable(GameObject& object, std::vector<GameObject*>& out) {
        auto* box = object.getComponent<BoxCollider>();
        bool staticBox = box != nullptr && !box->isTrigger() && box->inWorld() &&
                         box->attachedRigidBody() == nullptr;
        // rfind from position 0 is a prefix test: "Coin 3" matches, "Big Coin" does not. A match
        // that is inactive or has no components, such as an empty parent named "Coins", is not
        // taken, and the walk goes on to its children. Below an object that is taken, nothing more
        // is listed.
        if (staticBox || object.name().rfind("Coin", 0) == 0) {
            if (object.activeInHierarchy() && object.components().size() > 0) {
                out.push_back(&object);
                return;
            }
        }
        for (GameObject* child : object.children()) {
            collectCopyable(*child, out);
        }
    }
};

// ---- the same world on bare Bullet ---------------------------------------------------------

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btTransform bt(Vec3 p, Quat q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(p));
}

// Skips one object, as a wheel's ray must skip its own car.
struct RayPast : btCollisionWorld::ClosestRayResultCallback {
    RayPast(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
        : ClosestRayResultCallback(from, to), skip_(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != skip_ && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* skip_;
};

// Built from the level as it stands after loading: static colliders as static objects, static
// triggers as static objects without response, each body with its solid parts (a compound
// where the centre of mass or several parts need one), triggers riding a body as kinematic
// objects moved with it, the wheels as ray casts pushing springs.
struct BareLevel {
    // Bullet's world keeps raw pointers to these four, so they are declared before it and
    // destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // btHeightfieldTerrainShape reads the samples through a pointer and makes no copy, so they
    // live here. Growing the outer vector moves the inner ones, which keeps their buffers in
    // place.
    std::vector<std::vector<float>> heights;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    struct Rider {
        btCollisionObject* object;
        btRigidBody* body;
        btTransform local;
    };
    std::vector<Rider> riders;
    struct Wheel {
        btRigidBody* body;
        btVector3 top;  // in the body's frame
        float reach;
        float spring;
        float damper;
        float rest;
    };
    std::vector<Wheel> wheels;

    // The bodies are made before the loose colliders and the wheels, since riding triggers and
    // wheels look up their carrier among them. Nothing of the scene is kept: shapes, poses and
    // height samples are copied, so step() works without it.
    explicit BareLevel(Scene& scene) {
        world.setGravity(btVector3(0, -9.81f, 0));
        std::vector<Collider*> colliders;
        std::vector<RigidBody*> rigid;
        std::vector<WheelCollider*> wheelParts;
        for (GameObject* root : scene.roots()) {
            collect(*root, colliders, rigid, wheelParts);
        }
        std::vector<std::pair<RigidBody*, btRigidBody*>> made;
        for (RigidBody* body : rigid) {
            made.emplace_back(body, addBody(*body, colliders));
        }
        // Gives null for a body that collect() did not list, such as one on an inactive object;
        // the wheels of such a body are skipped below.
        auto madeFor = [&](const RigidBody* body) {
            for (auto& [ours, theirs] : made) {
                if (ours == body) {
                    return theirs;
                }
            }
            return static_cast<btRigidBody*>(nullptr);
        };
        for (Collider* c : colliders) {
            RigidBody* body = c->attachedRigidBody();
            // addBody() puts the solid colliders of a listed body into its compound, so an object
            // of their own here would double them.
            if (body != nullptr && !c->isTrigger()) {
                continue;  // a part of its body's shape
            }
            btTransform offset;
            btCollisionShape* shape = shapeOf(*c, offset);
            const Transform& t = c->transform();
            btTransform pose = bt(t.position(), t.rotation()) * offset;
            if (body == nullptr && !c->isTrigger()) {
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
                info.m_startWorldTransform = pose;
                bodies.push_back(std::make_unique<btRigidBody>(info));
                world.addRigidBody(bodies.back().get());
                continue;
            }
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(pose);
            int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (body == nullptr) {
                o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
                // The mask leaves out the static group, so the broadphase does not pair a trigger
                // that stays put with ground or walls that stay put too.
                world.addCollisionObject(
                    o.get(), btBroadphaseProxy::StaticFilter,
                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            } else {
                btRigidBody* carrier = madeFor(body);
                o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
                o->setActivationState(DISABLE_DEACTIVATION);
                world.addCollisionObject(o.get(), btBroadphaseProxy::KinematicFilter,
                                         btBroadphaseProxy::AllFilter);
                // The carrier's origin is its centre of mass, as addBody() sets it, so the local
                // pose is taken from there and not from the game object's origin. step()
                // multiplies it back onto the carrier's current pose.
                riders.push_back({o.get(), carrier, carrier->getWorldTransform().inverse() * pose});
            }
            objects.push_back(std::move(o));
        }
        for (WheelCollider* w : wheelParts) {
            RigidBody* body = w->gameObject().getComponentInParent<RigidBody>();
            btRigidBody* carrier = body != nullptr ? madeFor(body) : nullptr;
            if (carrier == nullptr) {
                continue;
            }
            btVector3 top = carrier->getWorldTransform().inverse() *
                            bt(w->transform().transformPoint(w->center));
            wheels.push_back({carrier, top, w->suspensionDistance + w->radius, w->suspensionSpring,
                              w->suspensionDamper, w->suspensionDistance});
            // applyForce does not wake a sleeping body, so a carrier that fell asleep would stop
            // answering its springs.
            carrier->setActivationState(DISABLE_DEACTIVATION);
        }
    }
    // The objects and bodies are declared after the world and so destroyed before it. They have to
    // be taken out first, or the world's own destructor would work through pointers to freed
    // objects.
    ~BareLevel() {
        for (auto& o : objects) {
            world.removeCollisionObject(o.get());
        }
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }

    // One step in three parts: the wheels add their forces, the riders are moved to their bodies,
    // then the world advances. The forces are applied anew at each call, since Bullet clears them
    // at the end of stepSimulation. Riders take the pose from before the step, so they trail their
    // body by one step.
    void step() {
        for (const Wheel& w : wheels) {
            const btTransform& pose = w.body->getWorldTransform();
            btVector3 up = pose.getBasis() * btVector3(0, 1, 0);
            btVector3 top = pose * w.top;
            btVector3 bottom = top - up * w.reach;
            RayPast ray(top, bottom, w.body);
            world.rayTest(top, bottom, ray);
            if (!ray.hasHit()) {
                continue;
            }
            float compression = w.reach * (1.0f - ray.m_closestHitFraction) - (w.reach - w.rest);
            // Measured from the centre of mass along world axes, which is what both
            // getVelocityInLocalPoint and applyForce expect.
            btVector3 arm = ray.m_hitPointWorld - pose.getOrigin();
            float along = w.body->getVelocityInLocalPoint(arm).dot(up);
            // Clamped at 0 because the ground can push a wheel but not pull it. With a spring term
            // of 100 and a damping term of 200, as when the body rises fast, the push is 0 and not
            // -100.
            float push = std::max(0.0f, w.spring * compression - w.damper * along);
            btVector3 drive = pose.getBasis() * btVector3(0, 0, 1500);
            w.body->applyForce(up * push + drive, arm);
        }
        for (const Rider& r : riders) {
            r.object->setWorldTransform(r.body->getWorldTransform() * r.local);
        }
        // With 0 as the maximum of substeps, Bullet takes one step of exactly the given length and
        // carries no time over to the next call, so calls and physics steps match one to one.
        world.stepSimulation(Time::kStepSeconds, 0, Time::kStepSeconds);
    }

private:
    // An inactive object ends the walk for its whole subtree, and disabled components are passed
    // over. The casts form a single chain, so a component lands in at most one list.
    static void collect(GameObject& object, std::vector<Collider*>& colliders,
                        std::vector<RigidBody*>& rigid, std::vector<WheelCollider*>& wheels) {
        if (!object.activeInHierarchy()) {
            return;
        }
        for (const auto& c : object.components()) {
            if (!c->isActiveAndEnabled()) {
                continue;
            }
            if (auto* collider = dynamic_cast<Collider*>(c.get());
                collider && collider->inWorld()) {
                colliders.push_back(collider);
            } else if (auto* body = dynamic_cast<RigidBody*>(c.get())) {
                rigid.push_back(body);
            } else if (auto* wheel = dynamic_cast<WheelCollider*>(c.get())) {
                wheels.push_back(wheel);
            }
        }
        for (GameObject* child : object.children()) {
            collect(*child, colliders, rigid, wheels);
        }
    }

    // The returned pointer stays valid when `shapes` grows, since the unique_ptrs move and the
    // shapes stay where they are.
    btCollisionShape* keep(std::unique_ptr<btCollisionShape> shape) {
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }

    // The collider's shape in its own frame; `offset` places it in the object's frame.
    btCollisionShape* shapeOf(const Collider& c, btTransform& offset) {
        ShapeDescription d = c.shapeDescription();
        // The signed scale places the centre and the absolute one sizes the shape. A mirrored
        // object with x scale -2, a centre at x = 1 and a box 3 wide gets its centre at -2 and a
        // width of 6.
        Vec3 s = c.transform().lossyScale();
        Vec3 size{std::abs(s.x), std::abs(s.y), std::abs(s.z)};
        offset = btTransform(btQuaternion::getIdentity(), bt(scale(d.center, s)));
        switch (d.kind) {
            case ShapeDescription::Kind::Box:
                return keep(std::make_unique<btBoxShape>(bt(scale(d.size, size) * 0.5f)));
            case ShapeDescription::Kind::Sphere:
                // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale
                // (1, 3, 2) becomes 1.5.
                return keep(
                    std::make_unique<btSphereShape>(d.radius * std::max({size.x, size.y, size.z})));
            case ShapeDescription::Kind::Capsule:
                // btCapsuleShape wants the length between the centres of the two caps, not the
                // full height: height 2 and radius 0.5 at scale 1 give 1. A height below the
                // diameter gives 0, which leaves a sphere.
                return keep(std::make_unique<btCapsuleShape>(
                    d.radius * std::max(size.x, size.z),
                    std::max(0.0f, d.height - 2 * d.radius) * size.y));
            case ShapeDescription::Kind::Plane:
                return keep(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0));
            case ShapeDescription::Kind::HeightField: {
                heights.emplace_back();
                auto& h = heights.back();
                for (float v : *d.heights) {
                    // The height scale goes into the samples themselves, which is why the local
                    // scaling below leaves y at 1.
                    h.push_back(v * d.size.y * s.y);
                }
                auto [low, high] = std::minmax_element(h.begin(), h.end());
                float lo = *low;
                // Flat ground has equal lowest and highest samples; the margin keeps the height
                // range from being empty.
                float hi = std::max(*high, lo + 0.001f);
                auto shape = std::make_unique<btHeightfieldTerrainShape>(
                    d.columns, d.rows, h.data(), lo, hi, 1, false);
                // There is one gap fewer than there are columns: 101 columns over a width of 100
                // give cells 1 wide.
                shape->setLocalScaling(btVector3(d.size.x * s.x / static_cast<float>(d.columns - 1),
                                                 1,
                                                 d.size.z * s.z / static_cast<float>(d.rows - 1)));
                // Bullet centres a height field on its bounds, in height too, while the collider's
                // starts at a corner. Half the width and depth and the middle of the height range
                // make up for that: samples from 2 to 10 raise it by 6.
                offset = offset * btTransform(btQuaternion::getIdentity(),
                                              btVector3(d.size.x * s.x * 0.5f, (lo + hi) * 0.5f,
                                                        d.size.z * s.z * 0.5f));
                return keep(std::move(shape));
            }
            // Goes on to the throw, so a level with a mesh collider stops the benchmark instead of
            // giving the bare side less to collide with.
            case ShapeDescription::Kind::Mesh:
                break;
        }
        throw std::runtime_error(c.gameObject().path() + ": no bare shape for this collider");
    }

    // Bullet takes a body's origin as its centre of mass, so the pose is moved there and each part
    // is placed relative to it. Even a body with a single solid part gets a compound, which
    // carries that offset.
    btRigidBody* addBody(RigidBody& body, const std::vector<Collider*>& colliders) {
        const Transform& t = body.transform();
        btTransform pose = bt(t.position() + t.rotation() * body.centerOfMass(), t.rotation());
        auto compound = std::make_unique<btCompoundShape>();
        for (Collider* c : colliders) {
            if (c->attachedRigidBody() != &body || c->isTrigger()) {
                continue;
            }
            btTransform offset;
            btCollisionShape* shape = shapeOf(*c, offset);
            const Transform& ct = c->transform();
            compound->addChildShape(pose.inverse() * bt(ct.position(), ct.rotation()) * offset,
                                    shape);
        }
        float mass = body.isKinematic() ? 0.0f : body.mass();
        btVector3 inertia(0, 0, 0);
        // Without mass or parts the inertia stays zero, which Bullet takes as a body that forces
        // cannot turn.
        if (mass > 0 && compound->getNumChildShapes() > 0) {
            compound->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_startWorldTransform = pose;
        // `info` already points to the compound; handing over its ownership leaves it at the same
        // address.
        keep(std::move(compound));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
};

// ---- the samples ---------------------------------------------------------------------------

struct DriveCounts {
    std::uint64_t steps = 0;  // physics steps the drive took, for the bare side to take too
};

double levelDrive(DriveCounts& counts, bool renderService = true) {
    LevelRun run("TestLevel", renderService);
    std::uint64_t before = run.services->physics.stepCount();
    double seconds = bench::secondsOf([&] { run.drive(kDriveFrames); });
    counts.steps = run.services->physics.stepCount() - before;
    return seconds / static_cast<double>(kDriveFrames);
}

// Depends on levelDrive() having filled `counts`. registerPair's untimed first samples run the
// numerator before the denominator, so the count is there even in rounds that start with this
// side. The time is divided by frames, not steps, so both sides have the same unit.
double bareDrive(const DriveCounts& counts) {
    LevelRun run;
    run.drive(1);  // the level's first frame switches the chosen vehicle on
    auto bare = std::make_unique<BareLevel>(run.scene());
    std::uint64_t steps = counts.steps;
    double seconds = bench::secondsOf([&] {
        for (std::uint64_t i = 0; i < steps; ++i) {
            bare->step();
        }
    });
    return seconds / static_cast<double>(kDriveFrames);
}

// The second level after a second of play: the car and the traffic have their wheels turning,
// and the torques they set stay for the steps that are timed.
constexpr int kCarLevelWarmFrames = 60;
constexpr int kCarLevelSteps = 250;

// Calls the physics world directly, so the engine's other frame passes stay out of the timed part,
// as do building the level and the warm-up frames.
double carLevelStep() {
    LevelRun run("CarLevel");
    run.idle(kCarLevelWarmFrames);
    PhysicsWorld& physics = run.services->physics;
    return bench::secondsOf([&] {
               for (int i = 0; i < kCarLevelSteps; ++i) {
                   physics.step(Time::kStepSeconds);
               }
           }) /
           kCarLevelSteps;
}

double bareCarLevelStep() {
    LevelRun run("CarLevel");
    run.idle(kCarLevelWarmFrames);
    auto bare = std::make_unique<BareLevel>(run.scene());
    return bench::secondsOf([&] {
               for (int i = 0; i < kCarLevelSteps; ++i) {
                   bare->step();
               }
           }) /
           kCarLevelSteps;
}

enum class Extra { None, Crates, StaticCopies, Scenery };

// Plays one frame first, so the level has started before anything is added, then 300 untimed and
// 600 timed frames. Extra::None goes through the same frames, so the sides of a pair differ just
// in their arguments.
double idleFrames(Extra extra, bool renderService = true) {
    LevelRun run("TestLevel", renderService);
    run.idle(1);
    if (extra == Extra::Crates) {
        run.addCrates();
    } else if (extra == Extra::StaticCopies) {
        run.addStaticCopies();
    } else if (extra == Extra::Scenery) {
        run.addScenery();
    }
    run.idle(kSettleFrames);
    return bench::secondsOf([&] { run.idle(kIdleFrames); }) / kIdleFrames;
}

}  // namespace

// Initialize takes the flags it knows out of argv, so an argument still left is unknown and ends
// the program with 1. The pairs have to be registered before RunSpecifiedBenchmarks, which runs
// what is registered by then.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    auto counts = std::make_shared<DriveCounts>();
    bench::registerPair({"level: recorded drive, whole frame loop / bare Bullet, same world",
                         "pair/level_drive", [counts] { return levelDrive(*counts); },
                         [counts] { return bareDrive(*counts); }, 1.3, 15});
    bench::registerPair({"level: idle frame with 100 resting crates / without", "pair/level_crates",
                         [] { return idleFrames(Extra::Crates); },
                         [] { return idleFrames(Extra::None); }, 1.5, 15});
    bench::registerPair({"level: idle frame with 10x the static boxes and coins / plain",
                         "pair/level_statics", [] { return idleFrames(Extra::StaticCopies); },
                         [] { return idleFrames(Extra::None); }, 1.5, 15});
    // The same two pairs with the render service off: what the physics layer and the frame
    // passes alone make of the extra objects.
    bench::registerPair({"level: idle frame with 100 resting crates / without, no render service",
                         "pair/level_crates_norender",
                         [] { return idleFrames(Extra::Crates, false); },
                         [] { return idleFrames(Extra::None, false); }, 0, 15});
    bench::registerPair(
        {"level: idle frame with 10x the static boxes and coins / plain, no render service",
         "pair/level_statics_norender", [] { return idleFrames(Extra::StaticCopies, false); },
         [] { return idleFrames(Extra::None, false); }, 0, 15});
    // levelDrive() needs a place for its step count. No bare side reads it in this pair, so the
    // two sides keep separate ones.
    auto withDrawing = std::make_shared<DriveCounts>();
    auto withoutDrawing = std::make_shared<DriveCounts>();
    bench::registerPair({"level: recorded drive, headless, with the render service / without",
                         "pair/level_render", [withDrawing] { return levelDrive(*withDrawing); },
                         [withoutDrawing] { return levelDrive(*withoutDrawing, false); }, 1.1, 7});
    bench::registerPair(
        {"level: idle frame with a camera and 500 cubes, with the render service / without",
         "pair/level_render_scenery", [] { return idleFrames(Extra::Scenery); },
         [] { return idleFrames(Extra::Scenery, false); }, 0, 7});
    bench::registerPair({"car level: one physics step with its traffic / bare Bullet, same bodies",
                         "pair/car_level_step", carLevelStep, bareCarLevelStep, 1.3, 7});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
