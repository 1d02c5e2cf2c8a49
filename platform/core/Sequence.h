// Timed sequences: a behaviour's multi-frame steps written as one C++20 coroutine.
//
//   Sequence BathManager::LoadNextLevel() {
//       ads().hideBanner();
//       co_await seconds(2.5f);            // resumes once 2.5 s of game time have passed
//       scenes().loadAsync("Velvetnook");
//   }
//   startSequence(LoadNextLevel());        // the first step runs here, inside this call
//
// Waits: seconds(s) (game time; s <= 0 still waits for a later frame), nextFrame(), endOfFrame()
// (after this frame's rendering). A sequence ends when it returns, when its behaviour's object
// is destroyed or deactivated, or when a step throws (a missing reference is logged and the
// sequence ends there). The engine's Scheduler owns running sequences; see Engine.h for when in
// the frame each wait resumes.
#pragma once

#include <exception>
#include <utility>

#include "Coro.h"

namespace sp {

struct Wait {
    enum Kind { Frame, Seconds, EndOfFrame };
    Kind kind = Frame;
    float seconds = 0;
};

class Sequence {
public:
    struct promise_type {
        Wait wait;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

inline WaitAwaiter seconds(float s) { return {{Wait::Seconds, s}}; }
inline WaitAwaiter nextFrame() { return {{Wait::Frame, 0}}; }
inline WaitAwaiter endOfFrame() { return {{Wait::EndOfFrame, 0}}; }

}  // namespace sp
