// Which hooks a class overrides decides which frame walks and contact deliveries reach it;
// the walks keep creation order across classes that override different hooks.
#include <string>
#include <vector>

#include "CoreTestKit.h"
#include "platform/core/ClassInfoOf.h"

namespace cr::test {
namespace {

using Lines = std::vector<std::string>;

class Quiet : public Behaviour {};

class Mover : public Behaviour {
public:
    void update() override { journal->note(label + ".update"); }
    Journal* journal = nullptr;
    std::string label;
};

class Follower : public Behaviour {
public:
    void lateUpdate() override { journal->note(label + ".late"); }
    Journal* journal = nullptr;
    std::string label;
};

// Keeps the update of its base: still walked for it.
class FastMover : public Mover {};

class Toucher : public Behaviour {
public:
    void onTriggerEnter(Collider&) override {}
    void onCollisionStay(const Collision&) override {}
    void onBecameInvisible() override {}
};

// Overrides out of the engine's sight: counted as overriding.
class Hidden : public Behaviour {
private:
    void update() override {}
};

TEST(CoreHookSetTest, AClassOverridesExactlyTheHooksItOrABaseReplaced) {
    struct Case {
        const char* name;
        HookSet hooks;
        HookSet expected;
    };
    const Case cases[] = {
        {"nothing", classInfoOf<Quiet>().hooks, 0},
        {"update", classInfoOf<Mover>().hooks, hookBit(Hook::Update)},
        {"inherited update", classInfoOf<FastMover>().hooks, hookBit(Hook::Update)},
        {"late", classInfoOf<Follower>().hooks, hookBit(Hook::LateUpdate)},
        {"contacts", classInfoOf<Toucher>().hooks,
         hookBit(Hook::TriggerEnter) | hookBit(Hook::CollisionStay) |
             hookBit(Hook::BecameInvisible)},
        {"private override", classInfoOf<Hidden>().hooks, hookBit(Hook::Update)},
        {"hand-made class info", ClassInfo{}.hooks, kAllHooks},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hooks, c.expected) << c.name;
    }
}

TEST_F(CoreTest, EachWalkReachesItsOverridersInCreationOrder) {
    auto mover = [&](const char* name) -> Mover& {
        auto& m = scene().createObject(name).addComponent<Mover>();
        m.journal = &journal;
        m.label = name;
        return m;
    };
    auto follower = [&](const char* name) -> Follower& {
        auto& f = scene().createObject(name).addComponent<Follower>();
        f.journal = &journal;
        f.label = name;
        return f;
    };
    mover("A");
    scene().createObject("Idle").addComponent<Quiet>();
    follower("B");
    probe(scene().createObject("P"), "P");
    Mover& c = mover("C");
    follower("D");
    run(1);
    EXPECT_EQ(journal.take({"update", "late"}),
              (Lines{"A.update", "P.update", "C.update", "B.late", "P.late", "D.late"}));

    // A destroyed component leaves its walks; the others keep their order.
    scene().destroy(c.gameObject());
    run(1);  // destroyed at the end of this frame
    journal.take();
    mover("E");
    run(1);
    EXPECT_EQ(journal.take({"update"}), (Lines{"A.update", "P.update", "E.update"}));
}

}  // namespace
}  // namespace cr::test
