/*
 * Runs user callbacks beside a stream without changing its values. One sink calls its callbacks
 * before passing an event on; the other runs a single cleanup callback at the end or on disposal.
 * The operators pick a sink, fill unused callback slots with NoOp and hand each sink its own copy
 * of the callback. DoOnSubscribe needs no sink and calls its function just before subscribing. A
 * throw from a value or completion callback becomes a stream error, while throws from the others
 * are logged.
 */
#pragma once

// Part of Observable.h; include that instead.
// Work done beside the values: Do and its variants, DoOnCancel, Finally.

#include "engine/rx/detail/OperatorSupport.h"

namespace engine::rx {

namespace detail {

template <class T, class FNext, class FError, class FCompleted>
class DoSink final : public OperatorSink<T, T> {
  public:
    DoSink(ObserverPtr<T> d, FNext n, FError e, FCompleted c)
        : OperatorSink<T, T>(std::move(d)), n_(std::move(n)), e_(std::move(e)), c_(std::move(c)) {}
    void OnNext(const T& v) override {
        // A throw in n_ makes Guard send the error straight downstream through EmitError, so the
        // value is dropped and e_ is not called for it.
        if (!this->IsStopped() && this->Guard([&] { InvokeNext(n_, v); }))
            this->EmitNext(v);
    }
    void OnError(const Error& e) override {
        if (this->IsStopped())
            return;
        // The original error must still reach downstream, so a throw here is logged and does not
        // replace it.
        try {
            e_(e);
        } catch (...) {
            LogCallbackException("Do(OnError)");
        }
        this->EmitError(e);
    }
    void OnCompleted() override {
        // If c_ throws, downstream hears OnError in place of OnCompleted.
        if (!this->IsStopped() && this->Guard([&] { c_(); }))
            this->EmitCompleted();
    }

  private:
    FNext n_;
    FError e_;
    FCompleted c_;
};

// Finally (runs after the end is passed on, or on dispose) and DoOnCancel (only on a
// dispose before the end).
template <class T, class F, bool OnlyOnCancel>
class FinallySink final : public OperatorSink<T, T> {
  public:
    FinallySink(ObserverPtr<T> d, F f) : OperatorSink<T, T>(std::move(d)), f_(std::move(f)) {}
    void OnNext(const T& v) override { this->EmitNext(v); }
    void OnError(const Error& e) override {
        // Set before EmitError, because that disposes this sink and so enters DisposeUpstream.
        // With ending_ still false, Finally would run f_ before downstream heard the error, and
        // DoOnCancel would take a normal end for a cancel.
        ending_ = true;
        this->EmitError(e);
        if (!OnlyOnCancel)
            RunOnce();
    }
    void OnCompleted() override {
        ending_ = true;
        this->EmitCompleted();
        if (!OnlyOnCancel)
            RunOnce();
    }

  protected:
    void DisposeUpstream() override {
        this->upstream_.Dispose();
        if (!ending_)
            RunOnce();
    }

  private:
    void RunOnce() {
        if (ran_)
            return;
        // Set before the call, so an f_ that disposes the stream cannot run itself again.
        ran_ = true;
        try {
            f_();
        } catch (...) {
            LogCallbackException(OnlyOnCancel ? "DoOnCancel" : "Finally");
        }
    }
    F f_;
    bool ending_ = false;
    bool ran_ = false;
};

}  // namespace detail

template <class T>
template <class F>
Observable<T> Observable<T>::Do(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        using Sink = detail::DoSink<T, F, detail::NoOp, detail::NoOp>;
        return detail::Run<Sink>(src, o, f, detail::NoOp{}, detail::NoOp{});
    });
}

template <class T>
template <class F>
Observable<T> Observable<T>::DoOnError(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        using Sink = detail::DoSink<T, detail::NoOp, F, detail::NoOp>;
        return detail::Run<Sink>(src, o, detail::NoOp{}, f, detail::NoOp{});
    });
}

template <class T>
template <class F>
Observable<T> Observable<T>::DoOnCompleted(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        using Sink = detail::DoSink<T, detail::NoOp, detail::NoOp, F>;
        return detail::Run<Sink>(src, o, detail::NoOp{}, detail::NoOp{}, f);
    });
}

template <class T>
template <class F>
Observable<T> Observable<T>::DoOnTerminate(F f) const {
    // Drops the error argument so that f fits the error slot. f is held twice, once per slot, so
    // state kept inside it on one path is not seen on the other.
    auto onError = [f](const Error&) mutable { f(); };
    return MakeObservable<T>([src = *this, f, onError](const ObserverPtr<T>& o) {
        using Sink = detail::DoSink<T, detail::NoOp, decltype(onError), F>;
        return detail::Run<Sink>(src, o, detail::NoOp{}, onError, f);
    });
}

template <class T>
template <class F>
Observable<T> Observable<T>::DoOnSubscribe(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) mutable {
        // A failing f is logged and the subscription goes ahead anyway.
        try {
            f();
        } catch (...) {
            detail::LogCallbackException("DoOnSubscribe");
        }
        return src.Subscribe(o);
    });
}

template <class T>
template <class F>
Observable<T> Observable<T>::DoOnCancel(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        return detail::Run<detail::FinallySink<T, F, true>>(src, o, f);
    });
}

template <class T>
template <class F>
Observable<T> Observable<T>::Finally(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        return detail::Run<detail::FinallySink<T, F, false>>(src, o, f);
    });
}

}  // namespace engine::rx
