/*
 * Builds observables that pass on a changed form of each source value. An operator only stores its
 * source and function in a lambda; on subscription detail::Run is told which sink type to use, and
 * that sink does the work value by value. The stored function and seed are copied into each new
 * sink, so one subscriber's running total does not carry over to the next.
 */
#pragma once

// Part of Observable.h; include that instead.
// Values changed on the way: Select, Scan, AsUnitObservable.

#include "engine/rx/detail/OperatorSupport.h"

namespace engine::rx {

namespace detail {

template <class T, class U, class F>
class SelectSink final : public OperatorSink<T, U> {
  public:
    SelectSink(ObserverPtr<U> d, F f) : OperatorSink<T, U>(std::move(d)), f_(std::move(f)) {}
    void OnNext(const T& v) override {
        if (!this->IsStopped())
            this->Guard([&] { this->EmitNext(std::invoke(f_, v)); });
    }

  private:
    F f_;
};

template <class T, class A, class F>
class ScanSink final : public OperatorSink<T, A> {
  public:
    ScanSink(ObserverPtr<A> d, std::optional<A> seed, F f)
        : OperatorSink<T, A>(std::move(d)), acc_(std::move(seed)), f_(std::move(f)) {}
    void OnNext(const T& v) override {
        if (this->IsStopped())
            return;
        if (!acc_) {
            // Without a seed the first value becomes the total and goes out as it came, with no
            // call to f_: a sum over 1, 2, 3 emits 1, 3, 6. The compile-time test lets the class
            // build for an A that T does not convert to.
            if constexpr (std::is_convertible_v<const T&, A>) {
                acc_ = v;
                this->EmitNext(*acc_);
            }
            return;
        }
        // The total goes out only if Guard reports success.
        if (this->Guard([&] { acc_ = std::invoke(f_, *acc_, v); }))
            this->EmitNext(*acc_);
    }

  private:
    std::optional<A> acc_;
    F f_;
};

}  // namespace detail

template <class T>
template <class F>
Observable<detail::SelectResult<F, T>> Observable<T>::Select(F f) const {
    using U = detail::SelectResult<F, T>;
    return MakeObservable<U>([src = *this, f = std::move(f)](const ObserverPtr<U>& o) {
        return detail::Run<detail::SelectSink<T, U, F>>(src, o, f);
    });
}

template <class T>
template <class A, class F>
Observable<A> Observable<T>::Scan(A seed, F f) const {
    return MakeObservable<A>(
        [src = *this, seed = std::move(seed), f = std::move(f)](const ObserverPtr<A>& o) {
            return detail::Run<detail::ScanSink<T, A, F>>(src, o, std::optional<A>(seed), f);
        });
}

template <class T>
template <class F>
Observable<T> Observable<T>::Scan(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        return detail::Run<detail::ScanSink<T, T, F>>(src, o, std::optional<T>{}, f);
    });
}

template <class T>
Observable<Unit> Observable<T>::AsUnitObservable() const {
    return Select([](const T&) { return Unit{}; });
}

}  // namespace engine::rx
