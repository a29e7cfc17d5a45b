#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/coroutine.hpp"

namespace ember {

// What a suspended routine waits for. The routine names the wait as it suspends, with `until`
// holding the seconds asked for; the scheduler that resumed or started it reads the clock and the
// frame right after (World::SettleWait), which nothing between the two can move.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds };
    Kind kind = Kind::NextFrame;
    double until = 0.0;             // on the clock the kind names, once settled
    std::uint64_t issuedFrame = 0;  // never resumes in the frame it suspended in
};

// A timed routine: a C++20 coroutine started with Component::StartRoutine. It is created
// suspended; the scheduler owns its frame once started.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

// Names a started routine; stale or empty handles are harmless to stop.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitAwaitable {
    RoutineWait::Kind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().wait.kind = kind;
        handle.promise().wait.until = seconds;
    }
    void await_resume() const noexcept {}
};

// Scaled seconds: frozen while the time scale is 0, even for 0 seconds; WaitSeconds(0) resumes in
// the next frame that moves scaled time. Due by the same rule as Invoke (World::ScaledDue).
inline WaitAwaitable WaitSeconds(double seconds) {
    return {RoutineWait::Kind::ScaledSeconds, seconds};
}
// Real (unscaled) seconds: completes under a pause too.
inline WaitAwaitable WaitRealSeconds(double seconds) {
    return {RoutineWait::Kind::RealSeconds, seconds};
}
inline WaitAwaitable NextFrame() { return {RoutineWait::Kind::NextFrame, 0.0}; }

}  // namespace ember
