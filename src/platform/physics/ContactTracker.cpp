/*
 * Finds which collider pairs began, kept on or stopped touching by merging this step's sorted
 * pairs with the stored ones in a single pass. update then stores the new list for the next call,
 * while forget and clear edit the stored list and set edited_, which tells the caller that the
 * last result cannot be reused. The returned changes are one shared member, overwritten by the
 * next update or noChanges.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

namespace cr {

const ContactTracker::Changes& ContactTracker::update(std::vector<ColliderPair>& touching,
                                                      bool withStayed) {
    if (!std::is_sorted(touching.begin(), touching.end())) {
        std::sort(touching.begin(), touching.end());
    }
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    changes_.entered.clear();
    changes_.stayed.clear();
    changes_.exited.clear();
    edited_ = false;
    // Pair equality ignores the trigger flag, so it is checked here as well: a flipped flag must
    // get past the early return for previous_ to pick it up.
    auto same = [](const ColliderPair& x, const ColliderPair& y) {
        return x == y && x.trigger == y.trigger;
    };
    if (std::equal(touching.begin(), touching.end(), previous_.begin(), previous_.end(), same)) {
        // A world at rest: every pair stays, nothing to merge.
        if (withStayed) {
            changes_.stayed.assign(touching.begin(), touching.end());
        }
        return changes_;
    }
    auto now = touching.begin();
    auto before = previous_.begin();
    while (now != touching.end() || before != previous_.end()) {
        // With 1-2 and 1-3 before and 1-3 and 2-4 now, 1-2 exits, 1-3 stays and 2-4 enters.
        if (before == previous_.end() || (now != touching.end() && *now < *before)) {
            changes_.entered.push_back(*now++);
        } else if (now == touching.end() || *before < *now) {
            changes_.exited.push_back(*before++);
        } else {
            if (withStayed) {
                changes_.stayed.push_back(*now);
            }
            ++now;
            ++before;
        }
    }
    previous_.assign(touching.begin(), touching.end());
    return changes_;
}

const ContactTracker::Changes& ContactTracker::noChanges() {
    changes_.entered.clear();
    changes_.stayed.clear();
    changes_.exited.clear();
    return changes_;
}

// Leaves changes_ alone, so lists still being delivered survive a callback that removes a
// collider.
std::vector<ColliderPair> ContactTracker::forget(std::uint64_t colliderId) {
    std::vector<ColliderPair> gone;
    edited_ = true;
    std::erase_if(previous_, [&](const ColliderPair& p) {
        bool match = p.first == colliderId || p.second == colliderId;
        if (match) {
            gone.push_back(p);
        }
        return match;
    });
    return gone;
}

void ContactTracker::clear() {
    edited_ = true;
    previous_.clear();
    changes_ = {};
}

}  // namespace cr
