#pragma once
// Weak references that survive frames: a handle reads as none once its target is destroyed
// (also after a scene load). Every object and component owns a life token; handles watch it.
#include <memory>

namespace cr {

struct LifeToken {};

// Owned by an object or component; expires the moment the target is destroyed.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<LifeToken>()) {}
    Lifetime(const Lifetime&) : Lifetime() {}  // a copy is a new life
    Lifetime& operator=(const Lifetime&) { return *this; }
    void end() { token_.reset(); }
    std::weak_ptr<const LifeToken> watch() const { return token_; }

private:
    std::shared_ptr<const LifeToken> token_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { reset(target); }
    template <class U>
    Handle(const Handle<U>& other) : ptr_(other.ptr_), alive_(other.alive_) {}

    void reset(T* target = nullptr) {
        ptr_ = target;
        alive_ = target ? target->lifetime().watch() : std::weak_ptr<const LifeToken>{};
    }

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    std::weak_ptr<const LifeToken> alive_;
};

}  // namespace cr
