#pragma once

// Part of Observable.h; include that instead.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "engine/rx/FrameScheduler.h"
#include "engine/rx/RxSystem.h"

namespace engine::rx {

namespace detail {

// A stage driven by the frame scheduler. It holds the scheduler (so a late dispose
// after the system went is harmless) and its registration.
template <class TOut>
class ScheduledSink : public SinkBase<TOut>, public Scheduled {
  public:
    using SinkBase<TOut>::SinkBase;
    ~ScheduledSink() override {
        if (sched_)
            sched_->Cancel(ticket_);
    }

  protected:
    void DisposeUpstream() override {
        if (sched_)
            sched_->Cancel(ticket_);
        this->upstream_.Dispose();
    }
    std::shared_ptr<void> Keep() { return this->shared_from_this(); }
    void Abandon() override { this->Dispose(); }

    std::shared_ptr<FrameScheduler> sched_;
    Ticket ticket_;
};

// Timers, intervals, frame timers and every-frame streams: a count per firing.
class CounterSink final : public ScheduledSink<std::int64_t> {
  public:
    CounterSink(ObserverPtr<std::int64_t> d, bool oneShot)
        : ScheduledSink<std::int64_t>(std::move(d)), oneShot_(oneShot) {}

    void StartTimer(std::shared_ptr<FrameScheduler> s, TimeKind kind, double seconds,
                    double period) {
        sched_ = std::move(s);
        ticket_ = sched_->TimerAt(kind, sched_->Now(kind) + std::max(0.0, seconds), period, *this,
                                  Keep());
    }
    void StartAtFrame(std::shared_ptr<FrameScheduler> s, std::int64_t frames) {
        sched_ = std::move(s);
        ticket_ = sched_->AtFrame(sched_->FrameCount() + std::max<std::int64_t>(frames, 1), *this,
                                  Keep());
    }
    void StartEvery(std::shared_ptr<FrameScheduler> s, FramePhase phase) {
        sched_ = std::move(s);
        ticket_ = sched_->EveryFrame(phase, *this, Keep());
    }

    void Fire() override {
        if (oneShot_) {
            ticket_ = {};  // consumed by the scheduler
            EmitNext(0);
            EmitCompleted();
        } else {
            EmitNext(count_++);
        }
    }

  private:
    std::int64_t count_ = 0;
    bool oneShot_;
};

template <class F>
Observable<std::int64_t> ScheduledStream(std::string_view what, F start) {
    return MakeObservable<std::int64_t>(
        [what, start](const ObserverPtr<std::int64_t>& o) -> Subscription {
            auto sched = CurrentScheduler(what);
            if (!sched)
                return Subscription::Live();
            auto sink = std::make_shared<CounterSink>(o, start.oneShot);
            start(*sink, std::move(sched));
            return Subscription(std::move(sink));
        });
}

struct TimerStart {
    TimeKind kind;
    double seconds;
    double period;
    bool oneShot;
    void operator()(CounterSink& s, std::shared_ptr<FrameScheduler> sched) const {
        s.StartTimer(std::move(sched), kind, seconds, period);
    }
};
struct FrameTimerStart {
    std::int64_t frames;
    bool oneShot = true;
    void operator()(CounterSink& s, std::shared_ptr<FrameScheduler> sched) const {
        s.StartAtFrame(std::move(sched), frames);
    }
};
struct EveryStart {
    FramePhase phase;
    bool oneShot = false;
    void operator()(CounterSink& s, std::shared_ptr<FrameScheduler> sched) const {
        s.StartEvery(std::move(sched), phase);
    }
};

// Delay and DelayFrame: values (and completion, as an empty item) wait in a queue; one
// registration at a time covers the head.
template <class T, bool Frames>
class DelaySink final : public ScheduledSink<T>, public Observer<T> {
  public:
    DelaySink(ObserverPtr<T> d, std::shared_ptr<FrameScheduler> s, TimeKind kind, double delay)
        : ScheduledSink<T>(std::move(d)), kind_(kind), delay_(delay) {
        this->sched_ = std::move(s);
    }

    void OnNext(const T& v) override { Push(std::optional<T>(v)); }
    void OnError(const Error& e) override { this->EmitError(e); }
    void OnCompleted() override { Push(std::nullopt); }

    void Fire() override {
        this->ticket_ = {};
        const double now = Now();
        const double slack = Frames ? 0.5 : FrameScheduler::kTimeEpsilon;
        while (!queue_.empty() && !this->IsStopped() && queue_.front().due <= now + slack) {
            Item item = std::move(queue_.front());
            queue_.pop_front();
            if (item.value)
                this->EmitNext(*item.value);
            else
                this->EmitCompleted();
        }
        Arm();
    }

  protected:
    void DisposeUpstream() override {
        ScheduledSink<T>::DisposeUpstream();
        queue_.clear();
    }

  private:
    struct Item {
        double due;
        std::optional<T> value;
    };
    double Now() const {
        return Frames ? static_cast<double>(this->sched_->FrameCount()) : this->sched_->Now(kind_);
    }
    void Push(std::optional<T> v) {
        if (this->IsStopped())
            return;
        queue_.push_back({Now() + delay_, std::move(v)});
        Arm();
    }
    void Arm() {
        if (this->ticket_ || queue_.empty() || this->IsStopped())
            return;
        const double due = queue_.front().due;
        if constexpr (Frames)
            this->ticket_ =
                this->sched_->AtFrame(static_cast<std::int64_t>(due), *this, this->Keep());
        else
            this->ticket_ = this->sched_->TimerAt(kind_, due, 0, *this, this->Keep());
    }

    TimeKind kind_;
    double delay_;
    std::deque<Item> queue_;
};

}  // namespace detail

// ---- frame-driven factories ----
// All need an installed RxSystem; without one they log an error and never fire.

// Emits 0 once `seconds` of the given clock have passed since subscription (at the
// earliest, at the next frame), then completes.
inline Observable<std::int64_t> Timer(float seconds, TimeKind kind = TimeKind::Scaled) {
    return detail::ScheduledStream("Timer", detail::TimerStart{kind, seconds, 0, true});
}

// Emits 0, 1, 2... the first after `dueSeconds`, then every `periodSeconds`.
inline Observable<std::int64_t> Timer(float dueSeconds, float periodSeconds,
                                      TimeKind kind = TimeKind::Scaled) {
    if (periodSeconds <= 0)
        return detail::ScheduledStream("Timer", detail::TimerStart{kind, dueSeconds, 0, true});
    return detail::ScheduledStream("Timer",
                                   detail::TimerStart{kind, dueSeconds, periodSeconds, false});
}

// Emits 0, 1, 2... every `periodSeconds`, at most once per frame; a period of 0 or less
// emits every frame.
inline Observable<std::int64_t> Interval(float periodSeconds, TimeKind kind = TimeKind::Scaled) {
    if (periodSeconds <= 0)
        return detail::ScheduledStream("Interval", detail::EveryStart{FramePhase::Update});
    return detail::ScheduledStream("Interval",
                                   detail::TimerStart{kind, periodSeconds, periodSeconds, false});
}

// Emits 0 in the update `frames` frames after the one it was subscribed in (at least
// one frame later), then completes.
inline Observable<std::int64_t> TimerFrame(int frames) {
    return detail::ScheduledStream("TimerFrame", detail::FrameTimerStart{frames});
}

namespace detail {
class OnceAwaiter;
}

// The next frame's update: as a stream it emits once there and completes; awaited in a
// routine (see Routine.h) it resumes there, without allocating.
class NextFrameSignal final : public Observable<Unit> {
  public:
    NextFrameSignal() : Observable<Unit>(Recipe()) {}
    detail::OnceAwaiter operator co_await() const;

  private:
    static const Observable<Unit>& Recipe() {
        static const Observable<Unit> r = TimerFrame(1).AsUnitObservable();
        return r;
    }
};

inline NextFrameSignal NextFrame() {
    return {};
}

// Emit 0, 1, 2... at each point of their phase from the next one on (EveryUpdate: from
// the next frame's update, after the components' Update; EveryFixedUpdate: after the
// components' FixedUpdate of each step; EveryLateUpdate: after LateUpdate;
// EveryEndOfFrame: after rendering, before deferred destroys).
inline Observable<std::int64_t> EveryUpdate() {
    static const Observable<std::int64_t> s =
        detail::ScheduledStream("EveryUpdate", detail::EveryStart{FramePhase::Update});
    return s;
}
inline Observable<std::int64_t> EveryLateUpdate() {
    static const Observable<std::int64_t> s =
        detail::ScheduledStream("EveryLateUpdate", detail::EveryStart{FramePhase::LateUpdate});
    return s;
}
inline Observable<std::int64_t> EveryFixedUpdate() {
    static const Observable<std::int64_t> s =
        detail::ScheduledStream("EveryFixedUpdate", detail::EveryStart{FramePhase::FixedStep});
    return s;
}
inline Observable<std::int64_t> EveryEndOfFrame() {
    static const Observable<std::int64_t> s =
        detail::ScheduledStream("EveryEndOfFrame", detail::EveryStart{FramePhase::EndOfFrame});
    return s;
}

template <class T>
Observable<T> Observable<T>::Delay(float seconds, TimeKind kind) const {
    const double delay = std::max(0.0f, seconds);
    return MakeObservable<T>([src = *this, kind, delay](const ObserverPtr<T>& o) -> Subscription {
        auto sched = CurrentScheduler("Delay");
        if (!sched)
            return Subscription::Live();
        return detail::Run<detail::DelaySink<T, false>>(src, o, std::move(sched), kind, delay);
    });
}

template <class T>
Observable<T> Observable<T>::DelayFrame(int frames) const {
    if (frames <= 0)
        return *this;
    return MakeObservable<T>([src = *this, frames](const ObserverPtr<T>& o) -> Subscription {
        auto sched = CurrentScheduler("DelayFrame");
        if (!sched)
            return Subscription::Live();
        return detail::Run<detail::DelaySink<T, true>>(src, o, std::move(sched), TimeKind::Scaled,
                                                       static_cast<double>(frames));
    });
}

}  // namespace engine::rx
