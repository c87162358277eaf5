#pragma once
// Timed calls and sequences in game time.
// Guarantees: calls run in due order (ties in the order they were made); a call or wait added
// while the scheduler runs waits for the next pass; a next-frame wait resumes in the frame after
// the one it was asked in; a sequence whose component is gone, or whose object was deactivated,
// never resumes. Algorithm: one binary heap keyed by (due, order), so a
// pass costs what falls due, not what is pending.
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace cr {

class Behaviour;
class Log;

class Scheduler {
public:
    explicit Scheduler(Log& log) : log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A call of a named operation on `owner` at game time `due`.
    void callAt(Behaviour& owner, std::string name, Argument argument, double due);
    // An engine action at game time `due` (deferred destruction, for example).
    void actionAt(std::function<void()> action, double due);
    void cancelCalls(const Behaviour& owner);
    void cancelCalls(const Behaviour& owner, std::string_view name);
    bool hasCall(const Behaviour& owner, std::string_view name) const;

    // Runs the sequence up to its first wait, then keeps it until it ends.
    void startSequence(Behaviour& owner, Sequence sequence, double now);
    void stopSequences(const Behaviour& owner);

    // Called once at the start of every frame: sequences that asked for the next frame before
    // now resume in this frame's pass; those that ask during the frame wait for the next one.
    void beginFrame();
    void runDue(double now);

    std::size_t pendingCalls() const { return calls_.size(); }
    std::size_t runningSequences() const { return sequences_.size(); }

private:
    enum class Kind { Call, Resume };
    struct Entry {
        double due;
        std::uint64_t order;
        std::uint64_t id;
        Kind kind;
        bool operator>(const Entry& other) const {
            return due != other.due ? due > other.due : order > other.order;
        }
    };
    struct Call {
        Handle<Behaviour> owner;
        const Behaviour* ownerAddress = nullptr;
        std::string name;
        Argument argument;
        std::function<void()> action;
    };
    struct RunningSequence {
        Handle<Behaviour> owner;
        const Behaviour* ownerAddress = nullptr;
        Sequence::Handle coroutine;
    };

    void push(double due, std::uint64_t id, Kind kind);
    void runCall(std::uint64_t id);
    void resume(std::uint64_t id, double now);
    void finish(std::uint64_t id);
    void forgetCall(const Behaviour* owner, std::uint64_t id);

    Log& log_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap_;
    std::unordered_map<std::uint64_t, Call> calls_;
    // The pending calls of each owner, so cancelling costs that owner's calls, not everyone's.
    std::unordered_map<const Behaviour*, std::unordered_set<std::uint64_t>> callsByOwner_;
    std::unordered_map<std::uint64_t, RunningSequence> sequences_;
    std::vector<std::uint64_t> nextFrame_;     // asked for the next frame during this one
    std::vector<std::uint64_t> dueThisFrame_;  // resume in this frame's pass
    std::uint64_t nextOrder_ = 0;
    std::uint64_t nextId_ = 1;
    // Sequences on the stack right now, innermost last: a sequence may start another.
    struct Resuming {
        std::uint64_t id;
        bool stop;  // stopped while running; ends once it suspends
    };
    std::vector<Resuming> resuming_;
};

}  // namespace cr
