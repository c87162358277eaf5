/*
 * Runs delayed calls and coroutines from one heap whose entries hold only an id; the work itself
 * sits in maps keyed by that id. Cancelling erases the map entry, and a heap or next-frame id that
 * no longer resolves is skipped. Each frame needs beginFrame before runDue, so that next-frame
 * waits are moved over before the pass takes them. A resumed sequence either goes back to the heap
 * or the next-frame list, or is finished and its coroutine frame destroyed.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

namespace cr {

Scheduler::~Scheduler() {
    // Coroutine handles don't own their frames, so unfinished sequences must be destroyed by hand.
    for (auto& [id, sequence] : sequences_) {
        sequence.coroutine.destroy();
    }
}

void Scheduler::push(double due, std::uint64_t id, Kind kind) {
    // The rising order breaks ties: two calls due at 5.0 with orders 7 and 8 run 7 first.
    heap_.push(Entry{due, nextOrder_++, id, kind});
}

void Scheduler::callAt(Behaviour& owner, std::string name, Argument argument, double due) {
    std::uint64_t id = nextId_++;
    calls_.emplace(
        id, Call{Handle<Behaviour>(&owner), &owner, std::move(name), std::move(argument), nullptr});
    // Each owned call is in both maps under the same id; the lookups by name rely on this and
    // don't check for a missing call.
    callsByOwner_[&owner].insert(id);
    push(due, id, Kind::Call);
}

void Scheduler::actionAt(std::function<void()> action, double due) {
    std::uint64_t id = nextId_++;
    calls_.emplace(id, Call{{}, nullptr, {}, {}, std::move(action)});
    push(due, id, Kind::Call);
}

void Scheduler::cancelCalls(const Behaviour& owner) {
    auto entry = callsByOwner_.find(&owner);
    if (entry == callsByOwner_.end()) {
        return;
    }
    for (std::uint64_t id : entry->second) {
        calls_.erase(id);  // its heap entry stays and is skipped when it falls due
    }
    callsByOwner_.erase(entry);
}

void Scheduler::cancelCalls(const Behaviour& owner, std::string_view name) {
    auto entry = callsByOwner_.find(&owner);
    if (entry == callsByOwner_.end()) {
        return;
    }
    std::erase_if(entry->second, [&](std::uint64_t id) {
        auto call = calls_.find(id);
        if (call->second.name != name) {
            return false;
        }
        calls_.erase(call);
        return true;
    });
    if (entry->second.empty()) {
        callsByOwner_.erase(entry);
    }
}

bool Scheduler::hasCall(const Behaviour& owner, std::string_view name) const {
    auto entry = callsByOwner_.find(&owner);
    if (entry == callsByOwner_.end()) {
        return false;
    }
    for (std::uint64_t id : entry->second) {
        const Call& call = calls_.at(id);
        // The handle is tested too, so a call whose owner is gone doesn't count as pending.
        if (call.name == name && call.owner) {
            return true;
        }
    }
    return false;
}

void Scheduler::forgetCall(const Behaviour* owner, std::uint64_t id) {
    auto entry = callsByOwner_.find(owner);
    if (entry == callsByOwner_.end()) {
        return;
    }
    entry->second.erase(id);
    if (entry->second.empty()) {
        callsByOwner_.erase(entry);
    }
}

void Scheduler::startSequence(Behaviour& owner, Sequence sequence, double now) {
    if (!sequence.valid()) {
        return;
    }
    std::uint64_t id = nextId_++;
    // release() hands over the frame; otherwise the parameter's destructor would destroy a
    // coroutine still in the map.
    sequences_.emplace(id, RunningSequence{Handle<Behaviour>(&owner), &owner, sequence.release()});
    resume(id, now);
}

void Scheduler::stopSequences(const Behaviour& owner) {
    for (auto it = sequences_.begin(); it != sequences_.end();) {
        if (it->second.ownerAddress != &owner) {
            ++it;
            continue;
        }
        // Destroying a coroutine that is still executing is undefined behaviour, so a sequence
        // that stops its own component is only flagged here.
        auto running = std::find_if(resuming_.begin(), resuming_.end(),
                                    [&](const Resuming& r) { return r.id == it->first; });
        if (running != resuming_.end()) {
            running->stop = true;  // it is on the stack; end it once it suspends
            ++it;
        } else {
            it->second.coroutine.destroy();
            it = sequences_.erase(it);
        }
    }
}

void Scheduler::beginFrame() {
    dueThisFrame_.insert(dueThisFrame_.end(), nextFrame_.begin(), nextFrame_.end());
    nextFrame_.clear();
}

void Scheduler::runDue(double now) {
    // Work added during this pass (new calls, waits, next-frame resumes) waits for the next.
    const std::uint64_t passOrder = nextOrder_;
    std::vector<std::uint64_t> frameResumes;
    // Swapping empties the member list, so no id is resumed twice.
    frameResumes.swap(dueThisFrame_);
    for (std::uint64_t id : frameResumes) {
        resume(id, now);
    }
    while (!heap_.empty() && heap_.top().due <= now && heap_.top().order < passOrder) {
        Entry entry = heap_.top();
        heap_.pop();
        if (entry.kind == Kind::Call) {
            runCall(entry.id);
        } else {
            resume(entry.id, now);
        }
    }
}

void Scheduler::runCall(std::uint64_t id) {
    auto it = calls_.find(id);
    if (it == calls_.end()) {
        return;  // cancelled
    }
    // Taken out before it runs, so the operation can cancel its owner's calls or schedule itself
    // again without touching this entry.
    Call call = std::move(it->second);
    calls_.erase(it);
    if (call.ownerAddress != nullptr) {
        // Uses the stored address as a key only, which works even when the owner is gone.
        forgetCall(call.ownerAddress, id);
    }
    if (call.action) {
        call.action();
        return;
    }
    Behaviour* owner = call.owner.get();
    if (owner != nullptr) {
        owner->callOperation(call.name, call.argument);
    }
}

void Scheduler::resume(std::uint64_t id, double now) {
    auto it = sequences_.find(id);
    if (it == sequences_.end()) {
        return;
    }
    if (!it->second.owner) {
        finish(id);
        return;
    }
    // Copied out because the body may start other sequences, and a rehash of the map would
    // invalidate the iterator.
    Sequence::Handle coroutine = it->second.coroutine;
    resuming_.push_back({id, false});
    coroutine.resume();  // never throws: the promise keeps the exception
    // Nested resumes push and pop in pairs, so the last entry is this sequence again.
    const bool stopped = resuming_.back().stop;
    resuming_.pop_back();
    auto& promise = coroutine.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            log_.error(std::string("a timed sequence failed: ") + e.what());
        } catch (...) {
            log_.error("a timed sequence failed");
        }
        finish(id);
        return;
    }
    if (coroutine.done() || stopped) {
        finish(id);
        return;
    }
    if (promise.wait == WaitKind::Seconds) {
        // At now 10, a wait of 0.5 falls due at 10.5; a wait of 0 is due at once but its new order
        // holds it for the next pass.
        push(now + promise.waitSeconds, id, Kind::Resume);
    } else {
        nextFrame_.push_back(id);
    }
    // Cleared so that a later suspension that sets no wait isn't read as the old one; it resumes
    // next frame.
    promise.wait = WaitKind::None;
}

void Scheduler::finish(std::uint64_t id) {
    auto it = sequences_.find(id);
    if (it != sequences_.end()) {
        it->second.coroutine.destroy();
        sequences_.erase(it);
    }
}

}  // namespace cr
