#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/rx/Disposable.h"
#include "engine/rx/Error.h"
#include "engine/rx/FrameScheduler.h"
#include "engine/rx/Observer.h"
#include "engine/rx/Unit.h"
#include "engine/rx/detail/Sink.h"

namespace engine {
class Component;
}

namespace engine::rx {

template <class T>
class Observable;

template <class X>
concept ObservableType = requires {
    typename std::decay_t<X>::value_type;
}
&&std::is_base_of_v<Observable<typename std::decay_t<X>::value_type>, std::decay_t<X>>;

namespace detail {

template <class T, class F>
class FunctionSource final : public ObservableSource<T> {
  public:
    explicit FunctionSource(F f) : f_(std::move(f)) {}
    Subscription Subscribe(const ObserverPtr<T>& o) override { return f_(o); }

  private:
    F f_;
};

template <class F, class T>
using SelectResult = std::decay_t<std::invoke_result_t<F&, const T&>>;

// The stream a SelectMany / ContinueWith selector gives (or the stream itself when an
// Observable is passed instead of a selector).
template <class F, class T>
struct InnerOf {
    using type = std::decay_t<std::invoke_result_t<F&, const T&>>;
};
template <ObservableType F, class T>
struct InnerOf<F, T> {
    using type = std::decay_t<F>;
};
template <class F, class T>
using InnerValue = typename InnerOf<F, T>::type::value_type;

template <class T, class FNext, class FError, class FCompleted>
Subscription SubscribeLambdas(const Observable<T>& source, FNext&& n, FError&& e, FCompleted&& c);

}  // namespace detail

// Builds an Observable from a subscribe function `Subscription(const ObserverPtr<T>&)`.
// For library code: the function must follow the stream contract itself. Use Create
// for a guarded observer.
template <class T, class F>
Observable<T> MakeObservable(F&& f) {
    return Observable<T>(
        std::make_shared<detail::FunctionSource<T, std::decay_t<F>>>(std::forward<F>(f)));
}

// A cold stream: nothing happens until it is subscribed, and each subscription runs the
// recipe anew. Copying an Observable copies the recipe (cheaply: it is shared).
//
// Subscribe forms: (), (onNext), (onNext, onCompleted) or (onNext, onError) told apart
// by what the second callable takes, (onNext, onError, onCompleted). onNext may take
// the value or nothing. An error with no handler is logged; an exception thrown by a
// callback is logged and the stream goes on.
template <class T>
class Observable {
  public:
    using value_type = T;

    Observable() = default;
    explicit Observable(std::shared_ptr<ObservableSource<T>> source) : source_(std::move(source)) {}

    // False for a default-constructed Observable (subscribing to one logs an error).
    explicit operator bool() const { return source_ != nullptr; }

    Subscription Subscribe(const ObserverPtr<T>& observer) const;
    Subscription Subscribe() const {
        return detail::SubscribeLambdas(*this, detail::NoOp{}, detail::LogUnhandled{},
                                        detail::NoOp{});
    }
    template <class FNext>
    requires(std::is_invocable_v<FNext&, const T&> || std::is_invocable_v<FNext&>) Subscription
        Subscribe(FNext onNext)
    const {
        return detail::SubscribeLambdas(*this, std::move(onNext), detail::LogUnhandled{},
                                        detail::NoOp{});
    }
    template <class FNext, class F2>
    requires(std::is_invocable_v<FNext&, const T&> || std::is_invocable_v<FNext&>) Subscription
        Subscribe(FNext onNext, F2 second)
    const {
        if constexpr (std::is_invocable_v<F2&, const Error&>)
            return detail::SubscribeLambdas(*this, std::move(onNext), std::move(second),
                                            detail::NoOp{});
        else
            return detail::SubscribeLambdas(*this, std::move(onNext), detail::LogUnhandled{},
                                            std::move(second));
    }
    template <class FNext, class FError, class FCompleted>
    Subscription Subscribe(FNext onNext, FError onError, FCompleted onCompleted) const {
        return detail::SubscribeLambdas(*this, std::move(onNext), std::move(onError),
                                        std::move(onCompleted));
    }

    // ---- operators ----
    template <class F>
    Observable<detail::SelectResult<F, T>> Select(F selector) const;
    template <class F>
    Observable<T> Where(F predicate) const;
    // The first `count` values, then completes (at once for 0).
    Observable<T> Take(int count) const;
    Observable<T> Skip(int count) const;
    // The first value, then completes; fails if the stream completes empty.
    Observable<T> First() const;
    template <class F>
    Observable<T> First(F predicate) const;
    // The first value, or `defaultValue` if the stream completes empty.
    Observable<T> FirstOrDefault(T defaultValue = T{}) const;
    // The last value when the stream completes; fails if it completes empty.
    Observable<T> Last() const;
    // Completes when `other` emits (its completion alone changes nothing).
    template <class U>
    Observable<T> TakeUntil(const Observable<U>& other) const;
    template <class F>
    Observable<T> TakeWhile(F predicate) const;
    template <class F>
    Observable<T> SkipWhile(F predicate) const;
    Observable<T> DistinctUntilChanged() const;
    // Both streams' values as they come; completes when both have completed.
    Observable<T> Merge(const Observable<T>& other) const;
    // Each value mapped to a stream, merged; completes when this and every inner stream
    // have completed. Accepts a selector or a stream to run for every value.
    template <class F>
    Observable<detail::InnerValue<F, T>> SelectMany(F selectorOrStream) const;
    // This stream's values, then `other`'s once this completes.
    Observable<T> Concat(const Observable<T>& other) const;
    // When this completes, the stream made from its last value (or `stream`); if this
    // completed empty, completes without running it.
    template <class F>
    Observable<detail::InnerValue<F, T>> ContinueWith(F selectorOrStream) const;
    template <class F>
    Observable<T> Do(F onNext) const;
    template <class F>
    Observable<T> DoOnError(F onError) const;
    template <class F>
    Observable<T> DoOnCompleted(F onCompleted) const;
    // On completion or error, before passing it on.
    template <class F>
    Observable<T> DoOnTerminate(F action) const;
    // Before subscribing upstream.
    template <class F>
    Observable<T> DoOnSubscribe(F action) const;
    // When the subscription is disposed before the stream ended.
    template <class F>
    Observable<T> DoOnCancel(F action) const;
    // Once, after the stream ended (after passing the end on) or was disposed.
    template <class F>
    Observable<T> Finally(F action) const;
    // Values and completion shifted by `seconds` of the given clock (errors at once).
    // A delay of 0 delivers at the next frame's update.
    Observable<T> Delay(float seconds, TimeKind kind = TimeKind::Scaled) const;
    // Values and completion delivered in the update `frames` frames later (0: unchanged).
    Observable<T> DelayFrame(int frames) const;
    template <class A, class F>
    Observable<A> Scan(A seed, F accumulator) const;
    template <class F>
    Observable<T> Scan(F accumulator) const;
    Observable<Unit> AsUnitObservable() const;
    Observable<T> StartWith(T value) const;
    // One upstream subscription shared by all current subscribers (publish + ref count);
    // the first subscriber connects, the last one to leave disconnects, and a later
    // first subscriber connects anew.
    Observable<T> Share() const;
    // f(latest of this, latest of other) whenever either emits, once both have.
    template <class U, class F>
    Observable<std::decay_t<std::invoke_result_t<F&, const T&, const U&>>> CombineLatest(
        const Observable<U>& other, F combiner) const;
    // On error, continues with the stream that `handler(error)` gives.
    template <class F>
    Observable<T> Catch(F handler) const;
    Observable<T> Catch(const Observable<T>& fallback) const;
    // Subscribes again each time the stream completes.
    Observable<T> Repeat() const;
    // Completes when `owner` is destroyed.
    Observable<T> TakeUntilDestroy(Component& owner) const;
    // Completes when `owner` stops being active and enabled (or is destroyed); at once
    // if its object is inactive or it is disabled when subscribed.
    Observable<T> TakeUntilDisable(Component& owner) const;

    Observable<T> AsObservable() const { return *this; }

  protected:
    std::shared_ptr<ObservableSource<T>> source_;
};

namespace detail {

template <class T, class FNext, class FError, class FCompleted>
Subscription SubscribeLambdas(const Observable<T>& source, FNext&& n, FError&& e, FCompleted&& c) {
    using Sink = LambdaSink<T, std::decay_t<FNext>, std::decay_t<FError>, std::decay_t<FCompleted>>;
    auto sink = std::make_shared<Sink>(std::forward<FNext>(n), std::forward<FError>(e),
                                       std::forward<FCompleted>(c));
    sink->SetUpstream(source.Subscribe(ObserverPtr<T>(sink)));
    return Subscription(std::move(sink));
}

void LogEmptyObservable();

}  // namespace detail

template <class T>
Subscription Observable<T>::Subscribe(const ObserverPtr<T>& observer) const {
    if (!source_) {
        detail::LogEmptyObservable();
        return Subscription::Live();
    }
    return source_->Subscribe(observer);
}

}  // namespace engine::rx

// In this order: factories, then operators (which use them), then frame-driven streams.
// clang-format off
#include "engine/rx/detail/Factories.h"
#include "engine/rx/detail/Operators.h"
#include "engine/rx/detail/FrameStreams.h"
// clang-format on
