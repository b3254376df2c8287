/*
 * Defines the coroutine type for routines and the objects they can co_await. Awaiting one stores a
 * wait kind, and a deadline or predicate where needed, in the coroutine's promise, then suspends.
 * Whoever holds the handle reads those fields to decide when to resume. The awaiters do no
 * scheduling themselves.
 */
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace orrin {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };

// A routine: a C++20 coroutine the world resumes on the main thread.
//   Routine Blink() { for (;;) { Toggle(); co_await WaitSeconds(0.5f); } }
class Routine {
public:
    // Lives inside the coroutine frame, so its fields last until the handle is destroyed.
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;        // time to wait for (game or real seconds)
        int64_t frame = 0;       // frame the wait started in
        std::function<bool()> predicate;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Calling a routine function runs none of its body; the first resume does.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, so done() can still be asked and the
        // handle must be destroyed explicitly.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    // Emptying the source leaves one owner, so the frame is not destroyed twice.
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Gives up ownership: the caller must now destroy the handle.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// An id of 0 means no routine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
int64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();
}  // namespace detail

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextFrame;
        h.promise().frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::GameSeconds;
        // At game time 10, waiting 0.5 stores 10.5. A wait of 0 still suspends, since await_ready
        // is false.
        h.promise().until = detail::CurrentGameTime() + seconds;
        h.promise().frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::RealSeconds;
        h.promise().until = detail::CurrentRealTime() + seconds;
        h.promise().frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::EndOfFrame;
        h.promise().frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    // A condition that already holds lets the routine carry on without suspending.
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        // Moved into the promise so it can be tested again while the routine is suspended.
        h.promise().predicate = std::move(predicate);
        h.promise().frame = detail::CurrentFrame();
    }
    void await_resume() const noexcept {}
};

}  // namespace orrin
