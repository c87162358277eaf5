#pragma once
// Run-time state a component owns but never shares with its copies: copying a component
// (when its object is copied) gives the copy an empty slot, to be filled when it goes live.
#include <memory>

namespace cr {

template <class T>
class Unshared {
public:
    Unshared() = default;
    Unshared(const Unshared&) {}
    Unshared& operator=(const Unshared&) { return *this; }
    Unshared(Unshared&&) = default;
    Unshared& operator=(Unshared&&) = default;
    ~Unshared() = default;

    T* get() const { return value_.get(); }
    T* operator->() const { return value_.get(); }
    T& operator*() const { return *value_; }
    explicit operator bool() const { return static_cast<bool>(value_); }
    void reset(std::unique_ptr<T> value = nullptr) { value_ = std::move(value); }

private:
    std::unique_ptr<T> value_;
};

}  // namespace cr
