#pragma once

// Part of Observable.h; include that instead.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/rx/detail/SubjectCore.h"

namespace engine::rx {

template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources);
template <class T>
Observable<T> Concat(std::vector<Observable<T>> sources);

namespace detail {

// Subscribes `sink` (made from `args`) to `src` and hands back its handle.
template <class Sink, class TIn, class... A>
Subscription Run(const Observable<TIn>& src, A&&... args) {
    auto sink = std::make_shared<Sink>(std::forward<A>(args)...);
    sink->SetUpstream(src.Subscribe(ObserverPtr<TIn>(sink)));
    return Subscription(std::move(sink));
}

template <class Derived>
std::shared_ptr<Derived> SelfOf(Derived* d) {
    return std::static_pointer_cast<Derived>(d->shared_from_this());
}

// Observes a secondary stream for a parent stage; `K` tells the parent which one.
template <class V, class Parent, int K = 0>
class InnerObserver final : public Observer<V> {
  public:
    explicit InnerObserver(std::shared_ptr<Parent> parent, std::uint64_t id = 0)
        : parent_(std::move(parent)), id_(id) {}
    void OnNext(const V& v) override {
        if (!done)
            parent_->template InnerNext<K>(v, id_);
    }
    void OnError(const Error& e) override {
        if (done)
            return;
        done = true;
        auto p = std::move(parent_);
        p->template InnerError<K>(e, id_);
    }
    void OnCompleted() override {
        if (done)
            return;
        done = true;
        auto p = std::move(parent_);
        p->template InnerCompleted<K>(id_);
    }
    bool IsClosed() const override { return done || parent_->DownstreamClosed(); }
    bool done = false;

  private:
    std::shared_ptr<Parent> parent_;
    std::uint64_t id_;
};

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

template <class T, class F>
class WhereSink final : public OperatorSink<T, T> {
  public:
    WhereSink(ObserverPtr<T> d, F f) : OperatorSink<T, T>(std::move(d)), f_(std::move(f)) {}
    void OnNext(const T& v) override {
        if (this->IsStopped())
            return;
        bool pass = false;
        if (this->Guard([&] { pass = static_cast<bool>(std::invoke(f_, v)); }) && pass)
            this->EmitNext(v);
    }

  private:
    F f_;
};

template <class T>
class TakeSink final : public OperatorSink<T, T> {
  public:
    TakeSink(ObserverPtr<T> d, int count) : OperatorSink<T, T>(std::move(d)), remaining_(count) {}
    void OnNext(const T& v) override {
        if (remaining_ <= 0)
            return;
        const bool last = --remaining_ == 0;
        this->EmitNext(v);
        if (last)
            this->EmitCompleted();
    }

  private:
    int remaining_;
};

template <class T>
class SkipSink final : public OperatorSink<T, T> {
  public:
    SkipSink(ObserverPtr<T> d, int count) : OperatorSink<T, T>(std::move(d)), remaining_(count) {}
    void OnNext(const T& v) override {
        if (remaining_ > 0) {
            --remaining_;
            return;
        }
        this->EmitNext(v);
    }

  private:
    int remaining_;
};

struct AnyValue {
    template <class V>
    bool operator()(const V&) const {
        return true;
    }
};

// First, First(predicate) and FirstOrDefault.
template <class T, class F>
class FirstSink final : public OperatorSink<T, T> {
  public:
    FirstSink(ObserverPtr<T> d, F f, std::optional<T> fallback)
        : OperatorSink<T, T>(std::move(d)), f_(std::move(f)), fallback_(std::move(fallback)) {}
    void OnNext(const T& v) override {
        if (taken_ || this->IsStopped())
            return;
        bool match = false;
        if (!this->Guard([&] { match = static_cast<bool>(std::invoke(f_, v)); }) || !match)
            return;
        taken_ = true;
        this->EmitNext(v);
        this->EmitCompleted();
    }
    void OnCompleted() override {
        if (taken_)
            return;
        if (fallback_) {
            taken_ = true;
            this->EmitNext(*fallback_);
            this->EmitCompleted();
        } else {
            this->EmitError(MakeError("First: the sequence has no elements"));
        }
    }

  private:
    F f_;
    std::optional<T> fallback_;
    bool taken_ = false;
};

template <class T>
class LastSink final : public OperatorSink<T, T> {
  public:
    using OperatorSink<T, T>::OperatorSink;
    void OnNext(const T& v) override { last_ = v; }
    void OnCompleted() override {
        if (!last_) {
            this->EmitError(MakeError("Last: the sequence has no elements"));
            return;
        }
        this->EmitNext(*last_);
        this->EmitCompleted();
    }

  private:
    std::optional<T> last_;
};

template <class T, class U>
class TakeUntilSink final : public OperatorSink<T, T> {
  public:
    using OperatorSink<T, T>::OperatorSink;
    ~TakeUntilSink() override { other_.Dispose(); }
    void OnNext(const T& v) override { this->EmitNext(v); }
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

template <class T, class F>
class TakeWhileSink final : public OperatorSink<T, T> {
  public:
    TakeWhileSink(ObserverPtr<T> d, F f) : OperatorSink<T, T>(std::move(d)), f_(std::move(f)) {}
    void OnNext(const T& v) override {
        if (this->IsStopped())
            return;
        bool keep = false;
        if (!this->Guard([&] { keep = static_cast<bool>(std::invoke(f_, v)); }))
            return;
        if (keep)
            this->EmitNext(v);
        else
            this->EmitCompleted();
    }

  private:
    F f_;
};

template <class T, class F>
class SkipWhileSink final : public OperatorSink<T, T> {
  public:
    SkipWhileSink(ObserverPtr<T> d, F f) : OperatorSink<T, T>(std::move(d)), f_(std::move(f)) {}
    void OnNext(const T& v) override {
        if (this->IsStopped())
            return;
        if (skipping_) {
            bool skip = false;
            if (!this->Guard([&] { skip = static_cast<bool>(std::invoke(f_, v)); }))
                return;
            if (skip)
                return;
            skipping_ = false;
        }
        this->EmitNext(v);
    }

  private:
    F f_;
    bool skipping_ = true;
};

template <class T>
class DistinctSink final : public OperatorSink<T, T> {
  public:
    using OperatorSink<T, T>::OperatorSink;
    void OnNext(const T& v) override {
        if (last_ && *last_ == v)
            return;
        last_ = v;
        this->EmitNext(v);
    }

  private:
    std::optional<T> last_;
};

template <class T>
class MergeSink final : public SinkBase<T> {
  public:
    MergeSink(ObserverPtr<T> d, std::size_t count) : SinkBase<T>(std::move(d)), active_(count) {}

    void Start(const std::vector<Observable<T>>& sources) {
        if (active_ == 0) {
            this->EmitCompleted();
            return;
        }
        auto self = SelfOf(this);
        for (const auto& s : sources) {
            if (this->IsStopped())
                return;
            Subscription sub = s.Subscribe(std::make_shared<InnerObserver<T, MergeSink>>(self));
            if (this->IsStopped()) {
                sub.Dispose();
                return;
            }
            subs_.emplace_back().Set(sub);
        }
    }
    template <int K>
    void InnerNext(const T& v, std::uint64_t) {
        this->EmitNext(v);
    }
    template <int K>
    void InnerError(const Error& e, std::uint64_t) {
        this->EmitError(e);
    }
    template <int K>
    void InnerCompleted(std::uint64_t) {
        if (--active_ == 0)
            this->EmitCompleted();
    }

  protected:
    void DisposeUpstream() override {
        std::vector<Upstream> subs;
        subs.swap(subs_);
        for (const auto& s : subs)
            s.Dispose();
    }

  private:
    std::vector<Upstream> subs_;
    std::size_t active_;
};

template <class F, class T>
auto MakeInner(F& f, const T& v) {
    if constexpr (ObservableType<F>)
        return typename InnerOf<F, T>::type(f);
    else
        return std::invoke(f, v);
}

template <class T, class U, class F>
class SelectManySink final : public SinkBase<U>, public Observer<T> {
  public:
    SelectManySink(ObserverPtr<U> d, F f) : SinkBase<U>(std::move(d)), f_(std::move(f)) {}

    void OnNext(const T& v) override {
        if (this->IsStopped())
            return;
        Observable<U> inner;
        if (!this->Guard([&] { inner = MakeInner(f_, v); }))
            return;
        ++active_;
        const std::uint64_t id = ++lastId_;
        auto obs = std::make_shared<InnerObserver<U, SelectManySink>>(SelfOf(this), id);
        Subscription s = inner.Subscribe(obs);
        if (this->IsStopped() || obs->done)
            s.Dispose();
        else
            inners_.emplace_back(id, Upstream()).second.Set(s);
    }
    void OnError(const Error& e) override { this->EmitError(e); }
    bool IsClosed() const override { return this->DownstreamClosed(); }
    void OnCompleted() override {
        outerDone_ = true;
        if (active_ == 0)
            this->EmitCompleted();
    }
    template <int K>
    void InnerNext(const U& v, std::uint64_t) {
        this->EmitNext(v);
    }
    template <int K>
    void InnerError(const Error& e, std::uint64_t) {
        this->EmitError(e);
    }
    template <int K>
    void InnerCompleted(std::uint64_t id) {
        --active_;
        auto it = std::find_if(inners_.begin(), inners_.end(),
                               [id](const auto& p) { return p.first == id; });
        if (it != inners_.end())
            inners_.erase(it);
        if (outerDone_ && active_ == 0)
            this->EmitCompleted();
    }

  protected:
    void DisposeUpstream() override {
        this->upstream_.Dispose();
        std::vector<std::pair<std::uint64_t, Upstream>> inners;
        inners.swap(inners_);
        for (const auto& p : inners)
            p.second.Dispose();
    }

  private:
    F f_;
    std::vector<std::pair<std::uint64_t, Upstream>> inners_;
    std::uint64_t lastId_ = 0;
    std::size_t active_ = 0;
    bool outerDone_ = false;
};

// Subscribes the next source when one completes. A source that completes while being
// subscribed does not nest the next subscription inside it.
template <class T>
class ConcatSink final : public OperatorSink<T, T> {
  public:
    ConcatSink(ObserverPtr<T> d, std::vector<Observable<T>> sources, bool repeat)
        : OperatorSink<T, T>(std::move(d)), sources_(std::move(sources)), repeat_(repeat) {}

    void OnNext(const T& v) override {
        emitted_ = true;
        this->EmitNext(v);
    }
    void OnCompleted() override { Next(); }

    void Next() {
        if (inLoop_) {
            again_ = true;
            return;
        }
        inLoop_ = true;
        auto self = SelfOf(this);
        do {
            again_ = false;
            if (this->DownstreamClosed())
                break;
            if (index_ >= sources_.size()) {
                if (!repeat_ || sources_.empty()) {
                    this->EmitCompleted();
                    break;
                }
                index_ = 0;
            }
            const Observable<T>& src = sources_[index_++];
            emitted_ = false;
            Subscription s = src.Subscribe(ObserverPtr<T>(self));
            if (this->DownstreamClosed()) {
                s.Dispose();
                break;
            }
            current_.Dispose();
            current_.Set(s);
            if (repeat_ && again_ && !emitted_) {
                // A repeated stream that ends at once with nothing would spin forever.
                this->EmitError(MakeError("Repeat: the stream completes at once without values"));
                break;
            }
        } while (again_);
        inLoop_ = false;
    }

  protected:
    void DisposeUpstream() override { current_.Dispose(); }

  private:
    std::vector<Observable<T>> sources_;
    Upstream current_;
    std::size_t index_ = 0;
    bool repeat_;
    bool inLoop_ = false;
    bool again_ = false;
    bool emitted_ = false;
};

template <class T, class U, class F>
class ContinueWithSink final : public SinkBase<U>, public Observer<T> {
  public:
    ContinueWithSink(ObserverPtr<U> d, F f) : SinkBase<U>(std::move(d)), f_(std::move(f)) {}

    void OnNext(const T& v) override { last_ = v; }
    void OnError(const Error& e) override { this->EmitError(e); }
    bool IsClosed() const override { return this->DownstreamClosed(); }
    void OnCompleted() override {
        if (!last_) {
            this->EmitCompleted();
            return;
        }
        Observable<U> next;
        if (!this->Guard([&] { next = MakeInner(f_, *last_); }))
            return;
        Subscription s =
            next.Subscribe(std::make_shared<InnerObserver<U, ContinueWithSink>>(SelfOf(this)));
        if (this->IsDisposed())
            s.Dispose();
        else
            second_.Set(s);
    }
    template <int K>
    void InnerNext(const U& v, std::uint64_t) {
        this->EmitNext(v);
    }
    template <int K>
    void InnerError(const Error& e, std::uint64_t) {
        this->EmitError(e);
    }
    template <int K>
    void InnerCompleted(std::uint64_t) {
        this->EmitCompleted();
    }

  protected:
    void DisposeUpstream() override {
        this->upstream_.Dispose();
        second_.Dispose();
    }

  private:
    F f_;
    std::optional<T> last_;
    Upstream second_;
};

template <class T, class FNext, class FError, class FCompleted>
class DoSink final : public OperatorSink<T, T> {
  public:
    DoSink(ObserverPtr<T> d, FNext n, FError e, FCompleted c)
        : OperatorSink<T, T>(std::move(d)), n_(std::move(n)), e_(std::move(e)), c_(std::move(c)) {}
    void OnNext(const T& v) override {
        if (!this->IsStopped() && this->Guard([&] { InvokeNext(n_, v); }))
            this->EmitNext(v);
    }
    void OnError(const Error& e) override {
        if (this->IsStopped())
            return;
        try {
            e_(e);
        } catch (...) {
            LogCallbackException("Do(OnError)");
        }
        this->EmitError(e);
    }
    void OnCompleted() override {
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

template <class T, class A, class F>
class ScanSink final : public OperatorSink<T, A> {
  public:
    ScanSink(ObserverPtr<A> d, std::optional<A> seed, F f)
        : OperatorSink<T, A>(std::move(d)), acc_(std::move(seed)), f_(std::move(f)) {}
    void OnNext(const T& v) override {
        if (this->IsStopped())
            return;
        if (!acc_) {
            if constexpr (std::is_convertible_v<const T&, A>) {
                acc_ = v;
                this->EmitNext(*acc_);
            }
            return;
        }
        if (this->Guard([&] { acc_ = std::invoke(f_, *acc_, v); }))
            this->EmitNext(*acc_);
    }

  private:
    std::optional<A> acc_;
    F f_;
};

template <class A, class B, class R, class F>
class CombineLatestSink final : public SinkBase<R> {
  public:
    CombineLatestSink(ObserverPtr<R> d, F f) : SinkBase<R>(std::move(d)), f_(std::move(f)) {}

    void Start(const Observable<A>& a, const Observable<B>& b) {
        auto self = SelfOf(this);
        Subscription sa =
            a.Subscribe(std::make_shared<InnerObserver<A, CombineLatestSink, 0>>(self));
        if (this->IsStopped()) {
            sa.Dispose();
            return;
        }
        subA_.Set(sa);
        Subscription sb =
            b.Subscribe(std::make_shared<InnerObserver<B, CombineLatestSink, 1>>(self));
        if (this->IsStopped()) {
            sb.Dispose();
            return;
        }
        subB_.Set(sb);
    }
    template <int K, class V>
    void InnerNext(const V& v, std::uint64_t) {
        if (this->IsStopped())
            return;
        if constexpr (K == 0)
            a_ = v;
        else
            b_ = v;
        if (a_ && b_)
            this->Guard([&] { this->EmitNext(std::invoke(f_, *a_, *b_)); });
    }
    template <int K>
    void InnerError(const Error& e, std::uint64_t) {
        this->EmitError(e);
    }
    template <int K>
    void InnerCompleted(std::uint64_t) {
        // One side ending with no value means nothing can ever combine.
        const bool hadValue = K == 0 ? a_.has_value() : b_.has_value();
        (K == 0 ? doneA_ : doneB_) = true;
        if ((doneA_ && doneB_) || !hadValue)
            this->EmitCompleted();
    }

  protected:
    void DisposeUpstream() override {
        subA_.Dispose();
        subB_.Dispose();
    }

  private:
    F f_;
    std::optional<A> a_;
    std::optional<B> b_;
    Upstream subA_, subB_;
    bool doneA_ = false, doneB_ = false;
};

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
        caught_ = true;
        Observable<T> next;
        if (!this->Guard([&] {
                if constexpr (ObservableType<F>)
                    next = f_;
                else
                    next = std::invoke(f_, e);
            }))
            return;
        this->upstream_.Dispose();
        Subscription s = next.Subscribe(ObserverPtr<T>(SelfOf(this)));
        if (this->IsDisposed())
            s.Dispose();
        else
            this->upstream_.Set(s);
    }

  private:
    F f_;
    bool caught_ = false;
};

template <class T>
class LifetimeSink final : public OperatorSink<T, T>, public LifetimeListener {
  public:
    LifetimeSink(ObserverPtr<T> d, Component& owner, bool onDisable)
        : OperatorSink<T, T>(std::move(d)), owner_(owner), onDisable_(onDisable) {}
    ~LifetimeSink() override { Unlisten(); }

    // False when it ended at once.
    bool Start() {
        Component* c = owner_.get();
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

template <class T>
class ShareSource final : public ObservableSource<T>,
                          public std::enable_shared_from_this<ShareSource<T>> {
  public:
    explicit ShareSource(Observable<T> src) : src_(std::move(src)) {}

    Subscription Subscribe(const ObserverPtr<T>& o) override {
        if (count_ == 0)
            subject_ = std::make_shared<SubjectCore<T>>();
        std::shared_ptr<SubjectCore<T>> subject = subject_;
        Subscription inner = subject->Subscribe(o);
        if (++count_ == 1)
            connection_ = src_.Subscribe(ObserverPtr<T>(subject));
        std::weak_ptr<ShareSource> weak = this->weak_from_this();
        return Subscription::Create([weak, inner] {
            inner.Dispose();
            if (auto s = weak.lock())
                s->Release();
        });
    }

  private:
    void Release() {
        if (--count_ > 0)
            return;
        Subscription c = std::move(connection_);
        connection_ = {};
        c.Dispose();
    }
    Observable<T> src_;
    std::shared_ptr<SubjectCore<T>> subject_;
    Subscription connection_;
    int count_ = 0;
};

}  // namespace detail

// ---- member operators ----

template <class T>
template <class F>
Observable<detail::SelectResult<F, T>> Observable<T>::Select(F f) const {
    using U = detail::SelectResult<F, T>;
    return MakeObservable<U>([src = *this, f = std::move(f)](const ObserverPtr<U>& o) {
        return detail::Run<detail::SelectSink<T, U, F>>(src, o, f);
    });
}

template <class T>
template <class F>
Observable<T> Observable<T>::Where(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        return detail::Run<detail::WhereSink<T, F>>(src, o, f);
    });
}

template <class T>
Observable<T> Observable<T>::Take(int count) const {
    if (count <= 0)
        return Empty<T>();
    return MakeObservable<T>([src = *this, count](const ObserverPtr<T>& o) {
        return detail::Run<detail::TakeSink<T>>(src, o, count);
    });
}

template <class T>
Observable<T> Observable<T>::Skip(int count) const {
    if (count <= 0)
        return *this;
    return MakeObservable<T>([src = *this, count](const ObserverPtr<T>& o) {
        return detail::Run<detail::SkipSink<T>>(src, o, count);
    });
}

template <class T>
Observable<T> Observable<T>::First() const {
    return First(detail::AnyValue{});
}

template <class T>
template <class F>
Observable<T> Observable<T>::First(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        return detail::Run<detail::FirstSink<T, F>>(src, o, f, std::optional<T>{});
    });
}

template <class T>
Observable<T> Observable<T>::FirstOrDefault(T fallback) const {
    return MakeObservable<T>(
        [src = *this, fallback = std::move(fallback)](const ObserverPtr<T>& o) {
            return detail::Run<detail::FirstSink<T, detail::AnyValue>>(src, o, detail::AnyValue{},
                                                                       std::optional<T>(fallback));
        });
}

template <class T>
Observable<T> Observable<T>::Last() const {
    return MakeObservable<T>([src = *this](const ObserverPtr<T>& o) {
        return detail::Run<detail::LastSink<T>>(src, o);
    });
}

template <class T>
template <class U>
Observable<T> Observable<T>::TakeUntil(const Observable<U>& other) const {
    return MakeObservable<T>([src = *this, other](const ObserverPtr<T>& o) {
        using Sink = detail::TakeUntilSink<T, U>;
        auto sink = std::make_shared<Sink>(o);
        sink->SetOther(other.Subscribe(std::make_shared<detail::TakeUntilTrigger<T, U>>(sink)));
        if (!sink->IsStopped())
            sink->SetUpstream(src.Subscribe(ObserverPtr<T>(sink)));
        return Subscription(std::move(sink));
    });
}

template <class T>
template <class F>
Observable<T> Observable<T>::TakeWhile(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        return detail::Run<detail::TakeWhileSink<T, F>>(src, o, f);
    });
}

template <class T>
template <class F>
Observable<T> Observable<T>::SkipWhile(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        return detail::Run<detail::SkipWhileSink<T, F>>(src, o, f);
    });
}

template <class T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
    return MakeObservable<T>([src = *this](const ObserverPtr<T>& o) {
        return detail::Run<detail::DistinctSink<T>>(src, o);
    });
}

template <class T>
Observable<T> Observable<T>::Merge(const Observable<T>& other) const {
    return rx::Merge(std::vector<Observable<T>>{*this, other});
}

template <class T>
template <class F>
Observable<detail::InnerValue<F, T>> Observable<T>::SelectMany(F f) const {
    using U = detail::InnerValue<F, T>;
    return MakeObservable<U>([src = *this, f = std::move(f)](const ObserverPtr<U>& o) {
        return detail::Run<detail::SelectManySink<T, U, F>>(src, o, f);
    });
}

template <class T>
Observable<T> Observable<T>::Concat(const Observable<T>& other) const {
    return rx::Concat(std::vector<Observable<T>>{*this, other});
}

template <class T>
template <class F>
Observable<detail::InnerValue<F, T>> Observable<T>::ContinueWith(F f) const {
    using U = detail::InnerValue<F, T>;
    return MakeObservable<U>([src = *this, f = std::move(f)](const ObserverPtr<U>& o) {
        return detail::Run<detail::ContinueWithSink<T, U, F>>(src, o, f);
    });
}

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

template <class T>
Observable<T> Observable<T>::StartWith(T value) const {
    return rx::Concat(std::vector<Observable<T>>{Return(std::move(value)), *this});
}

template <class T>
Observable<T> Observable<T>::Share() const {
    return Observable<T>(std::make_shared<detail::ShareSource<T>>(*this));
}

template <class T>
template <class U, class F>
Observable<std::decay_t<std::invoke_result_t<F&, const T&, const U&>>> Observable<T>::CombineLatest(
    const Observable<U>& other, F f) const {
    using R = std::decay_t<std::invoke_result_t<F&, const T&, const U&>>;
    return MakeObservable<R>([a = *this, b = other, f = std::move(f)](const ObserverPtr<R>& o) {
        auto sink = std::make_shared<detail::CombineLatestSink<T, U, R, F>>(o, f);
        sink->Start(a, b);
        return Subscription(std::move(sink));
    });
}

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

template <class T>
Observable<T> Observable<T>::Repeat() const {
    return MakeObservable<T>([src = *this](const ObserverPtr<T>& o) {
        auto sink =
            std::make_shared<detail::ConcatSink<T>>(o, std::vector<Observable<T>>{src}, true);
        sink->Next();
        return Subscription(std::move(sink));
    });
}

template <class T>
Observable<T> Observable<T>::TakeUntilDestroy(Component& owner) const {
    Ref<Component> ref(owner);
    return MakeObservable<T>([src = *this, ref](const ObserverPtr<T>& o) {
        Component* c = ref.get();
        if (!c) {
            o->OnCompleted();
            return Subscription{};
        }
        auto sink = std::make_shared<detail::LifetimeSink<T>>(o, *c, false);
        if (sink->Start())
            sink->SetUpstream(src.Subscribe(ObserverPtr<T>(sink)));
        return Subscription(std::move(sink));
    });
}

template <class T>
Observable<T> Observable<T>::TakeUntilDisable(Component& owner) const {
    Ref<Component> ref(owner);
    return MakeObservable<T>([src = *this, ref](const ObserverPtr<T>& o) {
        Component* c = ref.get();
        if (!c) {
            o->OnCompleted();
            return Subscription{};
        }
        auto sink = std::make_shared<detail::LifetimeSink<T>>(o, *c, true);
        if (sink->Start())
            sink->SetUpstream(src.Subscribe(ObserverPtr<T>(sink)));
        return Subscription(std::move(sink));
    });
}

// ---- combining factories ----

// All sources' values as they come; completes when every source has (at once for none).
template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
    return MakeObservable<T>([sources = std::move(sources)](const ObserverPtr<T>& o) {
        auto sink = std::make_shared<detail::MergeSink<T>>(o, sources.size());
        sink->Start(sources);
        return Subscription(std::move(sink));
    });
}
template <class T, class... More>
Observable<T> Merge(const Observable<T>& first, const Observable<T>& second, const More&... more) {
    return Merge(std::vector<Observable<T>>{first, second, Observable<T>(more)...});
}

// Each source in turn, the next subscribed when the previous completes.
template <class T>
Observable<T> Concat(std::vector<Observable<T>> sources) {
    return MakeObservable<T>([sources = std::move(sources)](const ObserverPtr<T>& o) {
        auto sink = std::make_shared<detail::ConcatSink<T>>(o, sources, false);
        sink->Next();
        return Subscription(std::move(sink));
    });
}
template <class T, class... More>
Observable<T> Concat(const Observable<T>& first, const Observable<T>& second, const More&... more) {
    return Concat(std::vector<Observable<T>>{first, second, Observable<T>(more)...});
}

template <class A, class B, class F>
auto CombineLatest(const Observable<A>& a, const Observable<B>& b, F combiner) {
    return a.CombineLatest(b, std::move(combiner));
}

}  // namespace engine::rx
