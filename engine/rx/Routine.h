#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/FrameScheduler.h"
#include "engine/rx/Observable.h"

namespace engine::rx::detail {
class RoutineRun;

// Handing control from a finished nested routine to its parent, and from a parent to the
// child it awaits, is a tail call where the target has them. WebAssembly without the
// tail-call feature resumes the other routine from inside the hand-over instead: one native
// frame deeper per level of nesting, which the nesting depths here never notice.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
using HandOver = void;
inline void HandTo(std::coroutine_handle<> next) noexcept {
    if (next)
        next.resume();
}
#else
using HandOver = std::coroutine_handle<>;
inline HandOver HandTo(std::coroutine_handle<> next) noexcept {
    return next ? next : std::noop_coroutine();
}
#endif
}  // namespace engine::rx::detail

namespace engine {

// A per-frame sequence written as a C++20 coroutine:
//
//     Routine Blink(Renderer& r) {
//         for (int i = 0; i < 3; ++i) {
//             r.setEnabled(!r.enabled());
//             co_await WaitForSeconds(0.2f);
//         }
//     }
//     StartCoroutine(*this, Blink(renderer));
//
// Nothing runs until it is started (StartCoroutine, rx::FromCoroutine, or awaited by
// another routine); then it runs synchronously up to its first co_await. What it can
// await:
//  - NextFrame(): resumes in the next frame's update phase;
//  - WaitForSeconds(s) / WaitForSecondsRealtime(s): scaled / unscaled time, from the
//    moment of the await (at the earliest, the next frame's update);
//  - FixedStep() (WaitForFixedUpdate()): after the next fixed step's FixedUpdate;
//  - EndOfFrame() (WaitForEndOfFrame()): at this frame's end, or the next one's if
//    awaited during the end of the frame;
//  - WaitUntil(pred) / WaitWhile(pred): goes on at once if already satisfied, else
//    checked in every later update;
//  - another Routine: runs it as a nested step and goes on when it ends; an exception
//    it ends with is rethrown here;
//  - an Observable<T>: its first value as std::optional<T> (empty if it completed
//    without one); an error is rethrown here. It resumes wherever the stream emits.
// An exception that escapes a routine ends it (logged, or passed to the stream's
// subscriber for rx::FromCoroutine). Cancelling a routine destroys its frame, and with
// it any nested routine and pending wait.
//
// Write routines as functions or member functions taking what they need as arguments.
// A lambda with captures that is itself the coroutine reads its captures through the
// lambda object, which is usually gone after the first wait.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        rx::detail::RoutineRun* run = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            rx::detail::HandOver await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                // A nested routine hands control back to the one awaiting it.
                return rx::detail::HandTo(h.promise().continuation);
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(h_); }
    bool IsDone() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        rx::detail::HandOver await_suspend(Handle parent) noexcept {
            child.promise().run = parent.promise().run;
            child.promise().continuation = parent;
            return rx::detail::HandTo(child);
        }
        void await_resume() const {
            if (child && child.promise().error)
                std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

  private:
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_)
            h_.destroy();
        h_ = {};
    }
    Handle h_;
};

}  // namespace engine

namespace engine::rx::detail {

// One started routine: owns the root coroutine, is owned by the scheduler while it
// runs, and ends on dispose, on its owner's deactivation or destruction, or when the
// routine returns.
class RoutineRun final : public Disposable, public LifetimeListener, public Scheduled {
  public:
    // Called once when the routine returns (null) or fails (the error); not on cancel.
    using EndFn = std::function<void(const Error*)>;

    RoutineRun(std::shared_ptr<FrameScheduler> scheduler, Routine routine, EndFn onEnd);
    ~RoutineRun() override;

    void Start(Component* owner);
    // Continues the routine at `h` (the root or a nested routine's coroutine).
    void Resume(std::coroutine_handle<> h);
    FrameScheduler& scheduler() { return *sched_; }

    bool IsKeptBySource() const override { return true; }
    void Fire() override {}
    // The scheduler is shutting down.
    void Abandon() override { Dispose(); }

  protected:
    void DisposeCore() override;

  private:
    void OnOwnerDisabled() override { Dispose(); }
    void OnOwnerDestroyed() override {
        listening_ = false;
        Dispose();
    }
    void Finish();
    void Teardown();
    void Unlisten();

    std::shared_ptr<FrameScheduler> sched_;
    Routine routine_;
    EndFn onEnd_;
    Ticket own_;
    Ref<Component> owner_;
    bool listening_ = false;
    bool running_ = false;
    bool cancelPending_ = false;
};

// The part every frame-driven await shares: one registration, cancelled if the frame
// is destroyed while waiting.
class WaitNode : public Scheduled {
  public:
    WaitNode() = default;
    WaitNode(const WaitNode&) = delete;
    WaitNode& operator=(const WaitNode&) = delete;
    ~WaitNode() {
        if (ticket_ && sched_)
            sched_->Cancel(ticket_);
    }
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    void Fire() override {
        ticket_ = {};
        run_->Resume(handle_);
    }

  protected:
    bool Bind(std::coroutine_handle<Routine::promise_type> h);

    RoutineRun* run_ = nullptr;
    FrameScheduler* sched_ = nullptr;
    std::coroutine_handle<> handle_;
    Ticket ticket_;
};

class OnceAwaiter final : public WaitNode {
  public:
    explicit OnceAwaiter(FramePhase phase) : phase_(phase) {}
    bool await_suspend(std::coroutine_handle<Routine::promise_type> h);

  private:
    FramePhase phase_;
};

class TimeAwaiter final : public WaitNode {
  public:
    TimeAwaiter(TimeKind kind, float seconds) : kind_(kind), seconds_(seconds) {}
    bool await_suspend(std::coroutine_handle<Routine::promise_type> h);

  private:
    TimeKind kind_;
    float seconds_;
};

class PollAwaiter final : public WaitNode {
  public:
    PollAwaiter(std::function<bool()> pred, bool until) : pred_(std::move(pred)), until_(until) {}
    bool await_ready() { return Satisfied(); }
    bool await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const {
        if (error_)
            std::rethrow_exception(error_);
    }
    void Fire() override;

  private:
    bool Satisfied();
    std::function<bool()> pred_;
    std::exception_ptr error_;
    bool until_;
};

void LogUnboundAwait();

template <class T>
class ObservableAwaiter {
  public:
    explicit ObservableAwaiter(Observable<T> source) : source_(std::move(source)) {}
    ObservableAwaiter(const ObservableAwaiter&) = delete;
    ObservableAwaiter& operator=(const ObservableAwaiter&) = delete;
    ~ObservableAwaiter() {
        if (observer_)
            observer_->owner = nullptr;
        sub_.Dispose();
    }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        run_ = h.promise().run;
        if (!run_) {
            LogUnboundAwait();
            return false;
        }
        handle_ = h;
        observer_ = std::make_shared<Relay>(this);
        subscribing_ = true;
        sub_ = source_.Subscribe(ObserverPtr<T>(observer_));
        subscribing_ = false;
        if (done_) {
            sub_.Dispose();
            return false;
        }
        return true;
    }
    std::optional<T> await_resume() {
        if (error_)
            std::rethrow_exception(error_);
        return std::move(result_);
    }

  private:
    struct Relay final : Observer<T> {
        explicit Relay(ObservableAwaiter* a) : owner(a) {}
        void OnNext(const T& v) override {
            if (owner) {
                owner->result_ = v;
                Done();
            }
        }
        void OnError(const Error& e) override {
            if (owner) {
                owner->error_ = e;
                Done();
            }
        }
        void OnCompleted() override {
            if (owner)
                Done();
        }
        void Done() {
            ObservableAwaiter* a = owner;
            owner = nullptr;
            a->done_ = true;
            if (!a->subscribing_)
                a->run_->Resume(a->handle_);  // the awaiter may be gone after this
        }
        ObservableAwaiter* owner;
    };

    Observable<T> source_;
    std::shared_ptr<Relay> observer_;
    Subscription sub_;
    std::optional<T> result_;
    Error error_;
    RoutineRun* run_ = nullptr;
    std::coroutine_handle<> handle_;
    bool subscribing_ = false;
    bool done_ = false;
};

}  // namespace engine::rx::detail

namespace engine {

// NextFrame() is rx::NextFrame(): one function serves streams and routines.
using rx::NextFrame;

inline rx::detail::OnceAwaiter FixedStep() {
    return rx::detail::OnceAwaiter(rx::FramePhase::FixedStep);
}
inline rx::detail::OnceAwaiter WaitForFixedUpdate() {
    return FixedStep();
}
inline rx::detail::OnceAwaiter EndOfFrame() {
    return rx::detail::OnceAwaiter(rx::FramePhase::EndOfFrame);
}
inline rx::detail::OnceAwaiter WaitForEndOfFrame() {
    return EndOfFrame();
}

// A wait of scaled game time; a value that can be kept and awaited again.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    rx::detail::TimeAwaiter operator co_await() const {
        return rx::detail::TimeAwaiter(rx::TimeKind::Scaled, seconds);
    }
    float seconds;
};

// A wait of unscaled time (ignores the time scale).
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    rx::detail::TimeAwaiter operator co_await() const {
        return rx::detail::TimeAwaiter(rx::TimeKind::Unscaled, seconds);
    }
    float seconds;
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    rx::detail::PollAwaiter operator co_await() const {
        return rx::detail::PollAwaiter(pred, true);
    }
    std::function<bool()> pred;
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    rx::detail::PollAwaiter operator co_await() const {
        return rx::detail::PollAwaiter(pred, false);
    }
    std::function<bool()> pred;
};

// Starts `routine` on `owner`. It stops when the returned handle is disposed, when the
// routine returns, and when the owner stops being active and enabled (its object
// deactivated or the component disabled) or is destroyed. Unlike some engines,
// disabling the component alone stops it too: the game's sequences are meant to end
// with their component ("a count stops when the component is disabled"), and the
// component's own lifetime notification is the one exact signal there is. An owner
// whose object is inactive or that is disabled cannot start one (logged; the handle
// reads disposed). Awake is fine: the object is active there.
rx::Subscription StartCoroutine(Component& owner, Routine routine);
// Starts `routine` bound to nothing: it runs until it returns or the handle is disposed.
rx::Subscription StartCoroutine(Routine routine);

}  // namespace engine

namespace engine::rx {

inline detail::OnceAwaiter NextFrameSignal::operator co_await() const {
    return detail::OnceAwaiter(FramePhase::Update);
}

// Awaiting a stream in a routine: see Routine.
template <class T>
detail::ObservableAwaiter<T> operator co_await(const Observable<T>& source) {
    return detail::ObservableAwaiter<T>(source);
}

// A routine as a stream: each subscription starts a routine made by `factory()`;
// when it returns the stream emits one Unit and completes; if it throws, the stream
// fails with that error. Disposing the subscription cancels the routine. The factory
// belongs to the stream's recipe: have it call a routine function, e.g.
// `FromCoroutine([this] { return FadeIn(0.5f); })`, rather than be the coroutine.
template <class F>
requires std::is_invocable_r_v<Routine, F&> Observable<Unit> FromCoroutine(F factory) {
    return MakeObservable<Unit>(
        [factory = std::move(factory)](const ObserverPtr<Unit>& o) mutable -> Subscription {
            auto sched = CurrentScheduler("FromCoroutine");
            if (!sched)
                return Subscription::Live();
            Routine r;
            try {
                r = factory();
            } catch (...) {
                o->OnError(std::current_exception());
                return Subscription{};
            }
            auto run = std::make_shared<detail::RoutineRun>(std::move(sched), std::move(r),
                                                            [o](const Error* e) {
                                                                if (e) {
                                                                    o->OnError(*e);
                                                                } else {
                                                                    o->OnNext(Unit{});
                                                                    o->OnCompleted();
                                                                }
                                                            });
            run->Start(nullptr);
            return Subscription(std::move(run));
        });
}

// A routine that emits values itself: `factory(observer)` makes it; the observer
// ignores calls after the end or after disposal. The stream completes when the routine
// returns (if it did not end it already) and fails if it throws. Completing or failing
// the observer stops the routine at its next wait.
template <class T, class F>
requires std::is_invocable_r_v<Routine, F&, ObserverPtr<T>> Observable<T> FromCoroutine(F factory) {
    return MakeObservable<T>(
        [factory = std::move(factory)](const ObserverPtr<T>& down) mutable -> Subscription {
            auto sched = CurrentScheduler("FromCoroutine");
            if (!sched)
                return Subscription::Live();
            auto guard = std::make_shared<detail::GuardSink<T>>(down);
            Routine r;
            try {
                r = factory(ObserverPtr<T>(guard));
            } catch (...) {
                guard->OnError(std::current_exception());
                return Subscription(guard);
            }
            auto run = std::make_shared<detail::RoutineRun>(std::move(sched), std::move(r),
                                                            [guard](const Error* e) {
                                                                if (e)
                                                                    guard->OnError(*e);
                                                                else
                                                                    guard->OnCompleted();
                                                            });
            guard->SetUpstream(Subscription(run));
            run->Start(nullptr);
            return Subscription(std::move(guard));
        });
}

}  // namespace engine::rx
