#pragma once
// Which collider pairs started, kept on and stopped touching from one step to the next.
// Guarantees: each change is reported once; every list comes out sorted by pair, so delivery
// order never depends on the physics engine's internal order.
// Algorithm: this step's pairs are sorted and merged against last step's sorted pairs.
#include <cstdint>
#include <vector>

namespace cr {

struct ColliderPair {
    std::uint64_t first = 0;  // the smaller collider id
    std::uint64_t second = 0;
    bool trigger = false;  // either side is a trigger

    static ColliderPair of(std::uint64_t a, std::uint64_t b, bool trigger) {
        return a < b ? ColliderPair{a, b, trigger} : ColliderPair{b, a, trigger};
    }
    friend bool operator<(const ColliderPair& x, const ColliderPair& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    }
    friend bool operator==(const ColliderPair& x, const ColliderPair& y) {
        return x.first == y.first && x.second == y.second;
    }
};

class ContactTracker {
public:
    struct Changes {
        std::vector<ColliderPair> entered;
        std::vector<ColliderPair> stayed;
        std::vector<ColliderPair> exited;
    };

    // `touching` may hold duplicates and any order; it is sorted in place. The result is
    // valid until the next call. Without `withStayed` the stayed list is left empty (it is
    // `touching` less what entered, for a caller that needs it only now and then).
    const Changes& update(std::vector<ColliderPair>& touching, bool withStayed = true);
    // Forgets every pair with this collider and returns them, sorted: their exits.
    std::vector<ColliderPair> forget(std::uint64_t colliderId);
    void clear();
    // Whether the pairs are still those the last update was given (none forgotten since), and
    // the empty changes of an update that is given them again.
    bool unchangedSinceUpdate() const { return !edited_; }
    const Changes& noChanges();
    const std::vector<ColliderPair>& touching() const { return previous_; }

private:
    std::vector<ColliderPair> previous_;
    Changes changes_;
    bool edited_ = true;
};

}  // namespace cr
