#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/rx/Disposable.h"
#include "engine/rx/Observer.h"

namespace engine::rx::detail {

// Ownership rules every stage follows, so disposing from inside a callback is safe:
//  - whoever calls into an observer keeps it alive for the duration of the call (a sink
//    defers releasing its downstream until its own call returns; subjects and the frame
//    scheduler defer removals until their walk ends);
//  - a stage releases its downstream as soon as it ends (completes, fails, is disposed),
//    which breaks the reference cycles a live chain has.

// The downstream half of one subscription of an operator.
template <class TOut>
class SinkBase : public Disposable {
  public:
    explicit SinkBase(ObserverPtr<TOut> down) : down_(std::move(down)) {}

    // Takes the upstream subscription; if this already ended (the source finished while
    // being subscribed) the upstream is ended at once.
    void SetUpstream(const Subscription& s) {
        if (IsDisposed()) {
            s.Dispose();
            return;
        }
        upstream_.Set(s);
    }
    bool IsStopped() const { return stopped_; }
    bool IsKeptBySource() const override { return true; }
    // Stopped, or nothing downstream wants more (it may not have been able to dispose
    // this yet if it ended while this was still being subscribed).
    bool DownstreamClosed() const { return stopped_ || !down_ || down_->IsClosed(); }

  protected:
    void EmitNext(const TOut& v) {
        if (stopped_)
            return;
        ++depth_;
        down_->OnNext(v);
        if (--depth_ == 0 && releasePending_) {
            releasePending_ = false;
            down_.reset();
        }
    }
    void EmitError(const Error& e) {
        if (stopped_)
            return;
        ObserverPtr<TOut> d = down_;
        Dispose();
        d->OnError(e);
    }
    void EmitCompleted() {
        if (stopped_)
            return;
        ObserverPtr<TOut> d = down_;
        Dispose();
        d->OnCompleted();
    }
    // Runs a user callback; an exception it throws ends the stream with that error.
    template <class F>
    bool Guard(F&& f) {
        try {
            f();
            return true;
        } catch (...) {
            EmitError(std::current_exception());
            return false;
        }
    }

    void DisposeCore() override {
        stopped_ = true;
        if (depth_ > 0)
            releasePending_ = true;
        else
            down_.reset();
        DisposeUpstream();
    }
    // Ends whatever this stage subscribed to.
    virtual void DisposeUpstream() { upstream_.Dispose(); }

    Upstream upstream_;

  private:
    ObserverPtr<TOut> down_;
    int depth_ = 0;
    bool stopped_ = false;
    bool releasePending_ = false;
};

// A stage that observes a TIn stream and emits TOut.
template <class TIn, class TOut>
class OperatorSink : public SinkBase<TOut>, public Observer<TIn> {
  public:
    using SinkBase<TOut>::SinkBase;
    void OnError(const Error& e) override { this->EmitError(e); }
    void OnCompleted() override { this->EmitCompleted(); }
    bool IsClosed() const override { return this->DownstreamClosed(); }
};

// Passes everything through; the observer handed to user code (Create, routines) so
// that calls after the end, or after disposal, are dropped.
template <class T>
class GuardSink final : public OperatorSink<T, T> {
  public:
    using OperatorSink<T, T>::OperatorSink;
    void OnNext(const T& v) override { this->EmitNext(v); }
};

template <class F, class T>
void InvokeNext(F& f, const T& v) {
    if constexpr (std::is_invocable_v<F&, const T&>)
        std::invoke(f, v);
    else
        std::invoke(f);
}

struct NoOp {
    template <class... A>
    void operator()(A&&...) const {}
};

// Logs an error that reached a subscriber without an error handler.
struct LogUnhandled {
    void operator()(const Error& e) const;
};
void LogCallbackException(const char* where);

// The end of a chain: user callbacks. It is also the handle Subscribe returns, so the
// handle reads as disposed once the stream has ended.
template <class T, class FNext, class FError, class FCompleted>
class LambdaSink final : public Disposable, public Observer<T> {
  public:
    LambdaSink(FNext n, FError e, FCompleted c)
        : fns_(std::in_place, std::move(n), std::move(e), std::move(c)) {}

    void SetUpstream(const Subscription& s) {
        if (IsDisposed()) {
            s.Dispose();
            return;
        }
        upstream_.Set(s);
    }
    bool IsKeptBySource() const override { return true; }

    void OnNext(const T& v) override {
        if (IsDisposed())
            return;
        ++depth_;
        try {
            InvokeNext(fns_->next, v);
        } catch (...) {
            LogCallbackException("OnNext");
        }
        Leave();
    }
    void OnError(const Error& e) override {
        if (IsDisposed())
            return;
        ++depth_;
        Dispose();
        try {
            fns_->error(e);
        } catch (...) {
            LogCallbackException("OnError");
        }
        Leave();
    }
    void OnCompleted() override {
        if (IsDisposed())
            return;
        ++depth_;
        Dispose();
        try {
            fns_->completed();
        } catch (...) {
            LogCallbackException("OnCompleted");
        }
        Leave();
    }

    bool IsClosed() const override { return IsDisposed(); }

  protected:
    void DisposeCore() override {
        // Callbacks may capture their own handle; releasing them breaks that cycle.
        if (depth_ > 0)
            releasePending_ = true;
        else
            fns_.reset();
        upstream_.Dispose();
    }

  private:
    void Leave() {
        if (--depth_ == 0 && releasePending_) {
            releasePending_ = false;
            fns_.reset();
        }
    }
    struct Fns {
        Fns(FNext n, FError e, FCompleted c)
            : next(std::move(n)), error(std::move(e)), completed(std::move(c)) {}
        FNext next;
        FError error;
        FCompleted completed;
    };
    std::optional<Fns> fns_;
    Upstream upstream_;
    int depth_ = 0;
    bool releasePending_ = false;
};

}  // namespace engine::rx::detail
