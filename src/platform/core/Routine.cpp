// The routine scheduler: one task per started routine, holding the stack of routines it awaits.
#include "Routine.h"

#include "Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace vt {

// Runs coroutines in steps: starting one creates a task and runs it to its first wait, and each
// tick resumes the tasks whose wait is over. An awaiter finds its task through the promise of the
// suspended coroutine and records there what to wait for, measured from the scheduler's current
// clock values. Tasks that end, fail or are stopped are only marked; a sweep later destroys their
// coroutine frames, and starting or stopping holds that sweep back while a routine is executing.
enum class WaitKind { Running, Frame, Scaled, Unscaled, Async, Done };

struct RoutineTask {
    uint64_t id = 0;
    const Component* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    // The started routine first, then each routine it awaits, innermost last.
    std::vector<Routine::Handle> stack;
    WaitKind wait = WaitKind::Running;
    double until = 0;
    uint64_t frame = 0;
    std::shared_ptr<AsyncOperation> op;
    bool dead = false;
};

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    RoutineTask* t = h.promise().task;
    // An awaited routine that ends is popped and freed, and its caller continues in the same pass.
    // This awaiter lives in the destroyed frame, so only the local `t` is used afterwards.
    if (!t->dead && t->stack.size() > 1) {
        t->stack.pop_back();
        h.destroy();
        return t->stack.back();
    }
    // The outermost routine, or any routine of a dead task, stays on the stack for the sweep to
    // destroy.
    t->wait = WaitKind::Done;
    t->scheduler->sweepNeeded = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::write("Routine stopped by an error: " + what);
    if (task) {
        // Death covers the whole stack: the routines awaiting this one end too and cannot catch
        // the error.
        task->dead = true;
        task->scheduler->sweepNeeded = true;
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    RoutineTask* t = caller.promise().task;
    // The task's stack takes over the frame, which the awaited Routine's destructor would
    // otherwise destroy as well.
    Handle child = release();
    child.promise().task = t;
    t->stack.push_back(child);
    return child;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::Scaled;
    // At time 10 with 0.5 seconds to wait, the routine resumes in the first later frame whose time
    // is at least 10.5.
    t->until = t->scheduler->scaledNow + seconds;
    t->frame = t->scheduler->frameNow;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::Unscaled;
    t->until = t->scheduler->unscaledNow + seconds;
    t->frame = t->scheduler->frameNow;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::Frame;
    t->frame = t->scheduler->frameNow;
}

void WaitFor::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::Async;
    t->op = op;
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks_) t->dead = sweepNeeded = true;
    sweep();
}

RoutineId RoutineScheduler::start(Component* owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = owner;
    task->scheduler = this;
    task->stack.push_back(h);
    h.promise().task = task.get();
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    // Copied before the sweep below, which frees the task if the routine ended without waiting.
    RoutineId id{t.id};
    resume(t);
    if (depth_ == 0) sweep();
    return id;
}

// A routine that stops itself still runs on to its next suspension, since its frame cannot be
// destroyed while executing. Ids start at 1, so an empty id stops nothing.
void RoutineScheduler::stop(RoutineId id) {
    for (auto& t : tasks_)
        if (t->id == id.value) t->dead = sweepNeeded = true;
    if (depth_ == 0) sweep();
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (auto& t : tasks_)
        if (t->owner == owner) t->dead = sweepNeeded = true;
    if (depth_ == 0) sweep();
}

size_t RoutineScheduler::running() const {
    return static_cast<size_t>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->dead && t->wait != WaitKind::Done; }));
}

void RoutineScheduler::resume(RoutineTask& t) {
    ++depth_;
    // Reset before resuming, because the coroutine's next awaiter sets the new wait before
    // resume() returns.
    t.wait = WaitKind::Running;
    t.op.reset();
    t.stack.back().resume();
    --depth_;
}

void RoutineScheduler::tick(double scaledTime, double unscaledTime, uint64_t frame) {
    scaledNow = scaledTime;
    unscaledNow = unscaledTime;
    frameNow = frame;
    ++depth_;
    // Routines started during this pass already ran to their first wait; they are not resumed again.
    const size_t n = tasks_.size();
    // Goes by index because a resumed routine may start others and reallocate `tasks_`; the tasks
    // themselves stay in place on the heap.
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.dead) continue;
        bool ready = false;
        switch (t.wait) {
        case WaitKind::Frame:
            ready = frame > t.frame;
            break;
        // A timed wait, even of zero seconds, ends in a later frame than the one it began in.
        case WaitKind::Scaled:
            ready = frame > t.frame && scaledTime >= t.until;
            break;
        case WaitKind::Unscaled:
            ready = frame > t.frame && unscaledTime >= t.until;
            break;
        case WaitKind::Async:
            // There is no frame check, so this wait can end in the frame it began in.
            ready = !t.op || t.op->isDone();
            break;
        case WaitKind::Running:
        case WaitKind::Done:
            break;
        }
        if (ready) resume(t);
    }
    --depth_;
    sweep();
}

void RoutineScheduler::sweep() {
    if (!sweepNeeded) return;
    sweepNeeded = false;
    auto finished = [](const std::unique_ptr<RoutineTask>& t) {
        return t->dead || t->wait == WaitKind::Done;
    };
    for (auto& t : tasks_) {
        if (!finished(t)) continue;
        // Innermost first, as an awaited routine may hold references into its caller's frame.
        for (auto it = t->stack.rbegin(); it != t->stack.rend(); ++it) it->destroy();
        t->stack.clear();
    }
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), finished), tasks_.end());
}

} // namespace vt
