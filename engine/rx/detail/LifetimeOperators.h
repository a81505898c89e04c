/*
 * Ends a stream early on a signal from outside it: a second stream emits or fails, or an owning
 * component is destroyed or disabled. A sink attaches to that signal first, and the source is
 * subscribed only if the signal has not already ended it. Ending goes through EmitCompleted or
 * EmitError, which dispose the sink, and with it the source subscription and the signal hookup,
 * before downstream hears the end. Until then values pass through unchanged.
 */
#pragma once

// Part of Observable.h; include that instead.
// Streams ended by something else: TakeUntil, TakeUntilDestroy, TakeUntilDisable.

#include "engine/rx/detail/OperatorSupport.h"

namespace engine::rx {

namespace detail {

template <class T, class U>
class TakeUntilSink final : public OperatorSink<T, T> {
  public:
    using OperatorSink<T, T>::OperatorSink;
    ~TakeUntilSink() override { other_.Dispose(); }
    void OnNext(const T& v) override { this->EmitNext(v); }
    // The trigger can fire inside its own Subscribe call, before its handle gets here. The sink
    // was then disposed with other_ still empty, so the late handle has to be ended here.
    void SetOther(Subscription s) {
        if (this->IsDisposed())
            s.Dispose();
        else
            other_ = std::move(s);
    }
    template <int K>
    void InnerNext(const U&, std::uint64_t) {
        this->EmitCompleted();
    }
    template <int K>
    void InnerError(const Error& e, std::uint64_t) {
        this->EmitError(e);
    }
    template <int K>
    void InnerCompleted(std::uint64_t) {}

  protected:
    void DisposeUpstream() override {
        other_.Dispose();
        this->upstream_.Dispose();
    }

  private:
    Subscription other_;
};

// Relays the trigger stream of TakeUntil without keeping the main stage alive.
template <class T, class U>
class TakeUntilTrigger final : public Observer<U> {
  public:
    // Weak because the sink owns the trigger subscription through other_, and a strong pointer
    // back could close a cycle. lock() also keeps the sink alive while the call runs.
    explicit TakeUntilTrigger(std::weak_ptr<TakeUntilSink<T, U>> p) : parent_(std::move(p)) {}
    void OnNext(const U& v) override {
        if (auto p = parent_.lock())
            p->template InnerNext<0>(v, 0);
    }
    void OnError(const Error& e) override {
        if (auto p = parent_.lock())
            p->template InnerError<0>(e, 0);
    }
    void OnCompleted() override {}

  private:
    std::weak_ptr<TakeUntilSink<T, U>> parent_;
};

template <class T>
class LifetimeSink final : public OperatorSink<T, T>, public LifetimeListener {
  public:
    LifetimeSink(ObserverPtr<T> d, Component& owner, bool onDisable)
        : OperatorSink<T, T>(std::move(d)), owner_(owner), onDisable_(onDisable) {}
    // The component was given a plain pointer to this sink, so it must be withdrawn before the
    // memory goes, even if nobody disposed the stream.
    ~LifetimeSink() override { Unlisten(); }

    // False when it ended at once.
    bool Start() {
        Component* c = owner_.get();
        // Only the disable variant looks at the active and enabled state; TakeUntilDestroy on a
        // disabled owner keeps running.
        if (!c || (onDisable_ && (!c->gameObject().activeInHierarchy() || !c->enabled()))) {
            this->EmitCompleted();
            return false;
        }
        c->AddLifetimeListener(this);
        listening_ = true;
        return true;
    }
    void OnNext(const T& v) override { this->EmitNext(v); }
    void OnOwnerDisabled() override {
        if (onDisable_)
            this->EmitCompleted();
    }
    // listening_ has to drop before EmitCompleted, whose dispose reaches Unlisten and would
    // otherwise call RemoveLifetimeListener on a component being destroyed.
    void OnOwnerDestroyed() override {
        listening_ = false;  // the component drops its listeners itself
        this->EmitCompleted();
    }

  protected:
    void DisposeUpstream() override {
        Unlisten();
        this->upstream_.Dispose();
    }

  private:
    void Unlisten() {
        if (!listening_)
            return;
        listening_ = false;
        if (Component* c = owner_.get())
            c->RemoveLifetimeListener(this);
    }
    Ref<Component> owner_;
    bool onDisable_;
    bool listening_ = false;
};

}  // namespace detail

template <class T>
template <class U>
Observable<T> Observable<T>::TakeUntil(const Observable<U>& other) const {
    return MakeObservable<T>([src = *this, other](const ObserverPtr<T>& o) {
        using Sink = detail::TakeUntilSink<T, U>;
        auto sink = std::make_shared<Sink>(o);
        // Trigger first: if `other` emits while being subscribed, InnerNext completes `o`,
        // IsStopped() turns true and `src` is never subscribed.
        sink->SetOther(other.Subscribe(std::make_shared<detail::TakeUntilTrigger<T, U>>(sink)));
        if (!sink->IsStopped())
            sink->SetUpstream(src.Subscribe(ObserverPtr<T>(sink)));
        return Subscription(std::move(sink));
    });
}

namespace detail {
// `src` until `owner` is destroyed (or, with `untilDisable`, disabled); an owner already
// gone completes at once.
template <class T>
Observable<T> UntilLifetime(const Observable<T>& src, Component& owner, bool untilDisable) {
    // Subscribing may happen long after this call, so the owner is looked up again through a Ref
    // instead of a reference that could dangle.
    Ref<Component> ref(owner);
    return MakeObservable<T>([src, ref, untilDisable](const ObserverPtr<T>& o) {
        Component* c = ref.get();
        if (!c) {
            o->OnCompleted();
            return Subscription{};
        }
        auto sink = std::make_shared<LifetimeSink<T>>(o, *c, untilDisable);
        if (sink->Start())
            sink->SetUpstream(src.Subscribe(ObserverPtr<T>(sink)));
        return Subscription(std::move(sink));
    });
}
}  // namespace detail

template <class T>
Observable<T> Observable<T>::TakeUntilDestroy(Component& owner) const {
    return detail::UntilLifetime(*this, owner, false);
}

template <class T>
Observable<T> Observable<T>::TakeUntilDisable(Component& owner) const {
    return detail::UntilLifetime(*this, owner, true);
}

}  // namespace engine::rx
