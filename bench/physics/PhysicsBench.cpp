// Physics costs: our layer against the same world stepped on Bullet directly, and the
// contact diff on its own. bench/run prints the ratio and the time it declares.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "bench/Figures.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"

namespace {

using namespace cr;

constexpr int kBoxes = 200;
constexpr int kTriggers = 50;
constexpr int kSteps = 300;  // six seconds: boxes fall, pile up and settle
constexpr float kStep = 0.02f;

// Stacks the boxes in layers of 50, ten along x and five along z, with gaps between unit cubes so
// that none overlap at the start. Box 137 is column 7, row 3, layer 2, which gives x = 3.5, y =
// 3.4 and z = 14.5.
Vec3 boxSpot(int i) {
    return {static_cast<float>(i % 10) * 1.5f - 7.0f, 1.0f + static_cast<float>(i / 50) * 1.2f,
            static_cast<float>((i / 10) % 5) * 1.5f + 10.0f};
}
// Lays the gates out ten to a row, 6 m apart, with rows running back from z = -20 to z = -44. At 4
// m wide they leave 2 m between neighbours, and y = 1 puts the underside of a 2 m high gate on the
// ground.
Vec3 triggerSpot(int i) {
    return {static_cast<float>(i % 10) * 6.0f - 27.0f, 1, -20.0f - 6.0f * (i / 10)};
}
// Measured from the car object's origin, which lies 0.3 m below its centre of mass. BareWorld has
// to subtract that 0.3, because a Bullet body's origin is its centre of mass.
const Vec3 kWheelSpots[4] = {
    {-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}, {-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}};

// The scene as game code would build it, from objects and components. The engine takes the log and
// the world, so it is declared after both and destroyed before them. Throttle and steering are set
// once in the constructor, which leaves the tick as the only work in a step.
struct LayerWorld {
    Log log{false};
    PhysicsWorld world;
    Engine engine{log};

    LayerWorld() {
        engine.provide(world);
        Scene& s = engine.scene();
        s.createObject("Terrain").addComponent<PlaneCollider>();
        for (int i = 0; i < kBoxes; ++i) {
            GameObject& o = s.createObject("Box");
            o.transform().setPosition(boxSpot(i));
            o.addComponent<RigidBody>().setMass(10);
            o.addComponent<BoxCollider>();
        }
        for (int i = 0; i < kTriggers; ++i) {
            GameObject& o = s.createObject("Gate");
            o.transform().setPosition(triggerSpot(i));
            auto& c = o.addComponent<BoxCollider>();
            c.setTrigger(true);
            // Full edge lengths here; Bullet's box shapes take half of each, hence (2, 1, 2) in
            // BareWorld.
            c.setSize({4, 2, 4});
        }
        GameObject& car = s.createObject("Car");
        car.transform().setPosition({0, 0.3f, -10});
        auto& body = car.addComponent<RigidBody>();
        body.setMass(1200);
        body.setCenterOfMass({0, 0.3f, 0});
        GameObject& shell = s.createObject("Shell", &car);
        auto& box = shell.addComponent<BoxCollider>();
        box.setSize({1.8f, 0.6f, 4.2f});
        box.setCenter({0, 0.55f, 0});
        for (Vec3 spot : kWheelSpots) {
            GameObject& w = s.createObject("Wheel", &car);
            w.transform().setLocalPosition(spot);
            w.addComponent<WheelCollider>();
        }
        auto& controller = car.addComponent<VehicleController>();
        controller.setThrottle(1);
        controller.setSteer(0.3f);
    }
    void step() { engine.tick(kStep); }
};

// The same bodies on bare Bullet, set up as the library's own examples do: static ground and
// triggers as static objects, each box its own box shape, the car's shell in a compound only
// because its centre of mass sits below the shell; the wheels as four ray casts pushing springs.
struct BareWorld {
    // The order of these members matters. Each part of the world is built from the ones above it,
    // and destruction runs upwards from the bottom, so the bodies go first, then the shapes they
    // point to, then the world.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    btBoxShape unit{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape gate{btVector3(2, 1, 2)};
    btBoxShape shell{btVector3(0.9f, 0.3f, 2.1f)};
    btCompoundShape carShape;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* car = nullptr;

    // Adds a body that this struct owns; the world and the body itself only keep raw pointers.
    // Mass 0 makes a body static in Bullet and leaves its inertia at zero, which is how the ground
    // plane is added. With no motion state, the start transform alone places the body.
    btRigidBody* addBody(btCollisionShape* shape, float mass, btVector3 at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        addBody(&plane, 0, btVector3(0, 0, 0));
        for (int i = 0; i < kBoxes; ++i) {
            Vec3 p = boxSpot(i);
            addBody(&unit, 10, btVector3(p.x, p.y, p.z));
        }
        for (int i = 0; i < kTriggers; ++i) {
            Vec3 p = triggerSpot(i);
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&gate);
            // Contacts with a gate are still found, but the solver does not push anything away
            // from it.
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
            // Masking out the static group keeps gates from being paired with the ground or with
            // one another.
            world.addCollisionObject(
                o.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
        // The shell's centre is 0.55 m above the car object's origin and the centre of mass is 0.3
        // m above it, so the shell sits 0.25 m above the body's origin. The same shift starts the
        // body at y = 0.6 instead of 0.3.
        carShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.25f, 0)),
                               &shell);
        car = addBody(&carShape, 1200, btVector3(0, 0.6f, -10));
        // Bullet puts resting bodies to sleep, and applyForce does not wake them. The car has to
        // stay awake for its wheel forces to count.
        car->setActivationState(DISABLE_DEACTIVATION);
    }
    // The bodies and objects are freed before the world is, so they must leave it here, or the
    // world's own destructor would walk over dangling pointers.
    ~BareWorld() {
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
        for (auto& o : objects) {
            world.removeCollisionObject(o.get());
        }
    }
    // Applies the wheel forces first and then steps, since Bullet clears the accumulated forces at
    // the end of a step. Each wheel casts a 0.65 m ray down from its mount. At the start the mount
    // is 0.6 m up, so the ray hits at 0.6 / 0.65 of its length, the compression is 0.05 m and the
    // spring pushes with 1250 N. A wheel that finds nothing below it gives neither lift nor drive.
    void step() {
        const btTransform& pose = car->getWorldTransform();
        btVector3 up = pose.getBasis() * btVector3(0, 1, 0);
        for (Vec3 spot : kWheelSpots) {
            btVector3 top = pose * btVector3(spot.x, spot.y - 0.3f, spot.z);
            btVector3 bottom = top - up * 0.65f;
            btCollisionWorld::ClosestRayResultCallback ray(top, bottom);
            world.rayTest(top, bottom, ray);
            if (ray.hasHit() && ray.m_collisionObject != car) {
                float compression = 0.65f * (1.0f - ray.m_closestHitFraction);
                // applyForce takes its arm from the centre of mass in world axes, which is what
                // this difference gives.
                btVector3 arm = ray.m_hitPointWorld - pose.getOrigin();
                car->applyForce(
                    up * (25000 * compression) + pose.getBasis() * btVector3(0, 0, 1000), arm);
            }
        }
        // Zero substeps tells Bullet to take exactly one step of the given length, without
        // splitting it or interpolating, so one call matches one engine tick.
        world.stepSimulation(kStep, 0, kStep);
    }
};

// One sample steps a freshly built world; building and freeing it are not timed.
template <class World>
double stepFreshWorld() {
    // Any type with a default constructor and a step() fits. Starting afresh makes each sample
    // cover the same fall and settling, not just a pile already at rest.
    auto world = std::make_unique<World>();
    return bench::secondsOf([&] {
        for (int i = 0; i < kSteps; ++i) {
            world->step();
        }
    });
}

// 500 pairs touching every step, 2 % of them changing: the diff the world does after a step.
void BM_ContactDiff500Pairs(benchmark::State& state) {
    // Kept across iterations, so each update is compared with the step before it.
    ContactTracker tracker;
    std::vector<ColliderPair> touching;
    std::uint64_t step = 0;
    for (auto _ : state) {
        touching.clear();
        for (std::uint64_t i = 0; i < 500; ++i) {
            // Ten of the 500 pairs get a passing id each step, and get their usual one back on the
            // next. Pair 3 has first id 21, becomes 100024 at step 3 and is 21 again at step 4.
            // From the second step on, 20 pairs therefore appear and 20 disappear.
            std::uint64_t churn = (i % 50 == step % 50) ? 100000 + step : 0;
            // Since 997 is prime and i stays below it, the usual first ids are all different, and
            // none reaches the second ids, which start at 2000.
            touching.push_back(ColliderPair::of(i * 7 % 997 + churn, 2000 + i, i % 5 == 0));
        }
        benchmark::DoNotOptimize(tracker.update(touching));
        ++step;
    }
    // Counts pairs as the items, matching the unit declared in main.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ContactDiff500Pairs)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Our layer is the first side and bare Bullet the second, in the order of the title's ratio.
    cr::bench::registerPair({"physics: 1 car + 200 boxes + 50 triggers, our layer / bare Bullet",
                             "pair/physics_step", stepFreshWorld<LayerWorld>,
                             stepFreshWorld<BareWorld>, 1.15});
    cr::bench::declareTime("physics: contact diff of one step, 500 touching pairs",
                           "BM_ContactDiff500Pairs", "pairs");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
