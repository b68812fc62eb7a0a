#pragma once
// Timed routines: C++20 coroutines that wait on game time, real time, the next frame or a condition.
// A routine is started by a component, which owns it; the engine resumes routines once per frame.
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/Coro.hpp"
#include "platform/Function.hpp"

namespace qb {

class Component;

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(coro::coroutine_handle<promise_type> h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }

    coro::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    coro::coroutine_handle<promise_type> h_;
};

/// Identifies a started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool running() const;
};

namespace detail {
enum class WaitKind { None, NextFrame, GameTime, RealTime, Condition };
/// Tells the scheduler what the routine that is suspending now waits for.
void setWait(WaitKind kind, double seconds, qb::Function<bool()> condition = {});
}  // namespace detail

struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const {
        detail::setWait(detail::WaitKind::GameTime, seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const {
        detail::setWait(detail::WaitKind::RealTime, seconds);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const { detail::setWait(detail::WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

/// Resumes in the first frame in which `condition` holds (checked once per frame).
struct WaitUntil {
    // Not an aggregate, for the same g++ 12 fault as HttpGet: an awaited aggregate temporary with a
    // non-trivial member is destroyed twice.
    explicit WaitUntil(qb::Function<bool()> c) : condition(std::move(c)) {}
    qb::Function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(coro::coroutine_handle<>) const {
        detail::setWait(detail::WaitKind::Condition, 0, condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace qb
