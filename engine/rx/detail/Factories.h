#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>

#include "engine/core/Event.h"

// Part of Observable.h; include that instead.

namespace engine::rx {

// Emits `value` and completes, inside Subscribe.
template <class T>
Observable<std::decay_t<T>> Return(T&& value) {
    using V = std::decay_t<T>;
    return MakeObservable<V>([v = V(std::forward<T>(value))](const ObserverPtr<V>& o) {
        o->OnNext(v);
        o->OnCompleted();
        return Subscription{};
    });
}

// Completes at once.
template <class T = Unit>
Observable<T> Empty() {
    return MakeObservable<T>([](const ObserverPtr<T>& o) {
        o->OnCompleted();
        return Subscription{};
    });
}

// Never emits nor ends.
template <class T = Unit>
Observable<T> Never() {
    return MakeObservable<T>([](const ObserverPtr<T>&) { return Subscription::Live(); });
}

// Fails at once.
template <class T = Unit>
Observable<T> Throw(Error error) {
    return MakeObservable<T>([error](const ObserverPtr<T>& o) {
        o->OnError(error);
        return Subscription{};
    });
}
template <class T = Unit>
Observable<T> Throw(const std::string& message) {
    return Throw<T>(MakeError(message));
}

// A stream from a subscribe function, `Subscription(ObserverPtr<T>)` (or returning
// nothing): it receives an observer that ignores calls after the end or after the
// subscription was disposed, and may keep it to emit later. The returned Subscription
// is disposed with the stream. An exception it throws fails the stream.
template <class T, class F>
Observable<T> Create(F subscribe) {
    return MakeObservable<T>(
        [subscribe = std::move(subscribe)](const ObserverPtr<T>& down) mutable {
            auto sink = std::make_shared<detail::GuardSink<T>>(down);
            Subscription up;
            try {
                if constexpr (std::is_void_v<std::invoke_result_t<F&, ObserverPtr<T>>>)
                    subscribe(ObserverPtr<T>(sink));
                else
                    up = subscribe(ObserverPtr<T>(sink));
            } catch (...) {
                sink->OnError(std::current_exception());
            }
            sink->SetUpstream(std::move(up));
            return Subscription(sink);
        });
}

// Makes the stream at subscription time.
template <class F>
auto Defer(F factory) -> Observable<typename std::decay_t<std::invoke_result_t<F&>>::value_type> {
    using V = typename std::decay_t<std::invoke_result_t<F&>>::value_type;
    return MakeObservable<V>([factory = std::move(factory)](const ObserverPtr<V>& o) mutable {
        Observable<V> made;
        try {
            made = factory();
        } catch (...) {
            o->OnError(std::current_exception());
            return Subscription{};
        }
        return made.Subscribe(o);
    });
}

namespace detail {
// How an event argument is carried: references to mutable objects as reference_wrapper
// (scenes, components), everything else by value.
template <class A>
using EventArg =
    std::conditional_t<std::is_lvalue_reference_v<A> &&
                           !std::is_const_v<std::remove_reference_t<A>>,
                       std::reference_wrapper<std::remove_reference_t<A>>, std::decay_t<A>>;
template <class... Args>
struct EventValue {
    using type = std::tuple<EventArg<Args>...>;
};
template <>
struct EventValue<> {
    using type = Unit;
};
template <class A>
struct EventValue<A> {
    using type = EventArg<A>;
};
}  // namespace detail

namespace detail {
// An event handler's link as a subscription.
class EventLink final : public Disposable {
  public:
    explicit EventLink(Connection link) : link_(std::move(link)) {}

  private:
    void DisposeCore() override { link_.Disconnect(); }
    Connection link_;
};
}  // namespace detail

// Each raise of `event` as a value: Unit for Event<>, the argument for one, a tuple for
// more. The handler is added on subscribe and removed on dispose; the event must outlive
// the observable's subscriptions being made (disposing after the event is gone is safe).
template <class... Args>
Observable<typename detail::EventValue<Args...>::type> FromEvent(Event<Args...>& event) {
    using V = typename detail::EventValue<Args...>::type;
    Event<Args...>* ev = &event;
    return MakeObservable<V>([ev](const ObserverPtr<V>& o) {
        Connection link = ev->Add([o](Args... args) {
            // The handler may be removed (and freed) while it runs; hold the observer.
            ObserverPtr<V> keep = o;
            if constexpr (sizeof...(Args) == 0)
                keep->OnNext(Unit{});
            else
                keep->OnNext(V(args...));
        });
        return Subscription(std::make_shared<detail::EventLink>(std::move(link)));
    });
}

}  // namespace engine::rx
