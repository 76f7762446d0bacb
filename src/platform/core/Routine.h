// Timed routines: C++20 coroutines that a component starts and the world resumes once per frame, after the
// frame update. A routine waits on scaled or unscaled seconds, one frame, an asynchronous operation or
// another routine, and ends when its object is deactivated or destroyed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

namespace vt {

class Component;
class RoutineScheduler;
struct RoutineTask;

// Something that finishes later, such as a background scene load.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it inside the awaiting one and resumes the caller when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const noexcept {}

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// Waits this many seconds of scaled game time. One object can be awaited again and again.
class WaitForSeconds {
public:
    explicit WaitForSeconds(float seconds = 0) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time, whatever the time scale.
class WaitForSecondsRealtime {
public:
    explicit WaitForSecondsRealtime(float seconds = 0) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline constexpr NextFrame nextFrame{};

// Waits until an asynchronous operation is done: `co_await WaitFor{op}` with `op` a named shared pointer.
// It holds a reference, so that the awaited temporary is trivially destructible (GCC 12 may destroy
// temporaries of a co_await expression twice); the scheduler keeps its own copy while waiting.
struct WaitFor {
    const std::shared_ptr<AsyncOperation>& op;
    bool await_ready() const noexcept { return !op || op->isDone(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine so that it can be stopped.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

// Owns every running routine of one world.
class RoutineScheduler {
public:
    RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait.
    RoutineId start(Component* owner, Routine r);
    void stop(RoutineId id);
    void stopAll(const Component* owner);
    // Resumes every routine whose wait is over.
    void tick(double scaledTime, double unscaledTime, uint64_t frame);
    size_t running() const;

    // The clock as the routine being resumed or started sees it.
    double scaledNow = 0, unscaledNow = 0;
    uint64_t frameNow = 0;
    // Set when a routine ends or is stopped, so that the sweep runs only when there is something to remove.
    bool sweepNeeded = false;

private:
    void resume(RoutineTask& t);
    void sweep();
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

} // namespace vt
