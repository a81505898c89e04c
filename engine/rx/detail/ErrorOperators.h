/*
 * Passes values through until the source fails, then subscribes a replacement stream with the same
 * sink as its observer. The switch happens once: an error from the replacement goes downstream.
 */
#pragma once

// Part of Observable.h; include that instead.
// Failures handled: Catch.

#include "engine/rx/detail/OperatorSupport.h"

namespace engine::rx {

namespace detail {

template <class T, class F>
class CatchSink final : public OperatorSink<T, T> {
  public:
    CatchSink(ObserverPtr<T> d, F f) : OperatorSink<T, T>(std::move(d)), f_(std::move(f)) {}
    void OnNext(const T& v) override { this->EmitNext(v); }
    void OnError(const Error& e) override {
        if (caught_ || this->IsStopped()) {
            this->EmitError(e);
            return;
        }
        // Set before the replacement is subscribed, as that one may fail inside Subscribe and come
        // straight back to OnError.
        caught_ = true;
        Observable<T> next;
        if (!this->Guard([&] {
                if constexpr (ObservableType<F>)
                    next = f_;
                else
                    next = std::invoke(f_, e);
            }))
            return;
        // The failed source is let go first, which leaves upstream_ free to hold the replacement.
        this->upstream_.Dispose();
        Subscription s = next.Subscribe(ObserverPtr<T>(SelfOf(this)));
        // A dispose during Subscribe could not reach s, which was not yet in upstream_.
        if (this->IsDisposed())
            s.Dispose();
        else
            this->upstream_.Set(s);
    }

  private:
    F f_;
    bool caught_ = false;
};

}  // namespace detail

template <class T>
template <class F>
Observable<T> Observable<T>::Catch(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        return detail::Run<detail::CatchSink<T, F>>(src, o, f);
    });
}

template <class T>
Observable<T> Observable<T>::Catch(const Observable<T>& fallback) const {
    return Catch([fallback](const Error&) { return fallback; });
}

}  // namespace engine::rx
