#pragma once
// Timed sequences: C++20 coroutines that wait in game time.
//   Sequence blink() { while (true) { flip(); co_await waitSeconds(0.5f); } }
//   startSequence(blink());
// The scheduler owns a started sequence; it ends when the sequence returns or when its
// component's object is deactivated or destroyed.
#include <coroutine>
#include <exception>
#include <utility>

namespace cr {

enum class WaitKind { None, Seconds, NextFrame };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float waitSeconds = 0;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

struct WaitAwaiter {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of game time have passed (stands still at time scale 0).
inline WaitAwaiter waitSeconds(float seconds) {
    return {WaitKind::Seconds, seconds};
}
// Resumes in the next frame.
inline WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame, 0};
}

}  // namespace cr
