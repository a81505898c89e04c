/*
 * Runs coroutines on the frame scheduler. RoutineRun resumes the coroutine, which runs to its next
 * wait; that wait registers with the scheduler, and its Fire later resumes the coroutine through
 * the same run. Returning, failing and cancelling all end in Teardown, which destroys the
 * coroutine frame.
 */
#include "engine/rx/Routine.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/RxSystem.h"

namespace engine::rx::detail {

RoutineRun::RoutineRun(std::shared_ptr<FrameScheduler> scheduler, Routine routine, EndFn onEnd)
    : sched_(std::move(scheduler)), routine_(std::move(routine)), onEnd_(std::move(onEnd)) {}

RoutineRun::~RoutineRun() {
    Unlisten();
}

void RoutineRun::Start(Component* owner) {
    // The run must already be held by a shared_ptr. This local reference keeps it alive if the
    // routine ends during Start.
    auto self = shared_from_this();
    own_ = sched_->Own(self, this);
    if (owner) {
        owner_ = Ref<Component>(*owner);
        owner->AddLifetimeListener(this);
        listening_ = true;
    }
    if (!routine_) {
        Finish();
        return;
    }
    // Set before the first resume because Bind reads it from the promise; nested routines copy it
    // from their parent.
    routine_.handle().promise().run = this;
    Resume(routine_.handle());
}

void RoutineRun::Resume(std::coroutine_handle<> h) {
    if (IsDisposed() || !routine_ || running_)
        return;
    running_ = true;
    h.resume();
    running_ = false;
    // Checked before IsDone, so a routine that cancels itself and then returns ends without its
    // end callback.
    if (cancelPending_) {
        // Disposed from inside the routine: its frame can only go now that it is
        // suspended again.
        cancelPending_ = false;
        auto self = shared_from_this();
        Teardown();
    } else if (routine_.IsDone()) {
        Finish();
    }
}

void RoutineRun::Finish() {
    auto self = shared_from_this();
    // Copied out now, since Dispose destroys the promise that holds it.
    Error error = routine_ ? routine_.handle().promise().error : Error{};
    EndFn onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    Dispose();
    if (onEnd)
        onEnd(error ? &error : nullptr);
    else if (error)
        Log::Error("A routine stopped with an error: " + ErrorMessage(error));
}

void RoutineRun::DisposeCore() {
    // A coroutine frame must not be destroyed while it executes, so the cancel waits until Resume
    // gets control back.
    if (running_) {
        cancelPending_ = true;
        return;
    }
    Teardown();
}

void RoutineRun::Teardown() {
    Unlisten();
    EndFn onEnd = std::move(onEnd_);
    onEnd_ = nullptr;
    {
        // Destroying the frame ends its nested routines and pending waits.
        Routine dead = std::move(routine_);
    }
    onEnd = nullptr;
    // Comes last: the scheduler owns the run through this ticket, so releasing it may destroy the
    // run.
    sched_->Cancel(own_);
}

void RoutineRun::Unlisten() {
    if (!listening_)
        return;
    listening_ = false;
    if (Component* c = owner_.get())
        c->RemoveLifetimeListener(this);
}

// ---- awaiters ----

void LogUnboundAwait() {
    Log::Error("A routine awaited outside StartCoroutine / FromCoroutine; the wait is skipped");
}

bool WaitNode::Bind(std::coroutine_handle<Routine::promise_type> h) {
    run_ = h.promise().run;
    // Returning false makes await_suspend return false too, so the coroutine continues without
    // waiting.
    if (!run_) {
        LogUnboundAwait();
        return false;
    }
    sched_ = &run_->scheduler();
    handle_ = h;
    return true;
}

bool OnceAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    if (!Bind(h))
        return false;
    ticket_ = sched_->Once(phase_, *this);
    return true;
}

bool TimeAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    if (!Bind(h))
        return false;
    // Zero, negative and NaN waits all become 0. With the clock at 10.0, a wait of 0.5 is due at
    // 10.5 and one of -1 at 10.0.
    const double s = seconds_ > 0 ? seconds_ : 0.0;
    ticket_ = sched_->TimerAt(kind_, sched_->Now(kind_) + s, 0, *this);
    return true;
}

bool PollAwaiter::Satisfied() {
    if (error_)
        return true;
    try {
        const bool v = pred_ ? pred_() : true;
        return until_ ? v : !v;
    } catch (...) {
        // A throwing predicate counts as satisfied, so the wait ends and await_resume rethrows the
        // error inside the routine.
        error_ = std::current_exception();
        return true;
    }
}

bool PollAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    if (!Bind(h))
        return false;
    ticket_ = sched_->Poll(*this);
    return true;
}

void PollAwaiter::Fire() {
    if (!Satisfied())
        return;
    // Cancelled before resuming, because this awaiter is destroyed once the routine moves past the
    // wait.
    sched_->Cancel(ticket_);
    run_->Resume(handle_);
}

}  // namespace engine::rx::detail

namespace engine {

rx::Subscription StartCoroutine(Component& owner, Routine routine) {
    auto sched = rx::CurrentScheduler("StartCoroutine");
    if (!sched)
        return {};
    if (!owner.gameObject().activeInHierarchy() || !owner.enabled()) {
        Log::Error("StartCoroutine: '" + owner.gameObject().name() +
                   "' is inactive or the component is disabled; the routine was not started");
        return {};
    }
    // Without an end callback, Finish logs any error that escapes the routine.
    auto run =
        std::make_shared<rx::detail::RoutineRun>(std::move(sched), std::move(routine), nullptr);
    run->Start(&owner);
    return rx::Subscription(std::move(run));
}

rx::Subscription StartCoroutine(Routine routine) {
    auto sched = rx::CurrentScheduler("StartCoroutine");
    if (!sched)
        return {};
    auto run =
        std::make_shared<rx::detail::RoutineRun>(std::move(sched), std::move(routine), nullptr);
    run->Start(nullptr);
    // Start has already run the routine to its first wait, so a routine that never waits has ended
    // by now.
    return rx::Subscription(std::move(run));
}

}  // namespace engine
