/*
 * Operators here build a sink for each subscription, apart from Share, whose subscribers all use
 * one object. A sink subscribes to its sources, forwards values with EmitNext and decides from its
 * own counts and flags when the result ends. Streams running side by side report through
 * InnerObserver, with K or an id telling them apart. A source may emit or end while still inside
 * Subscribe, so counters are set before that call and the sink's state is checked again after it.
 * None of this state is locked.
 */
#pragma once

// Part of Observable.h; include that instead.
// Several streams made one, or one shared by many: Merge, SelectMany, Concat, ContinueWith,
// StartWith, CombineLatest, Repeat, Share, and the free Merge, Concat and CombineLatest.

#include "engine/rx/detail/OperatorSupport.h"

namespace engine::rx {

namespace detail {

// f is either a stream, handed out again for every value, or a function called with v to make one.
// A stream cannot be invoked, so the choice has to be made at compile time.
template <class F, class T>
auto MakeInner(F& f, const T& v) {
    if constexpr (ObservableType<F>)
        return typename InnerOf<F, T>::type(f);
    else
        return std::invoke(f, v);
}

template <class T>
class MergeSink final : public SinkBase<T> {
  public:
    // active_ starts at the full number of sources, not at those subscribed so far. With three
    // sources, a first one that completes inside Subscribe takes it from 3 to 2, and the merge
    // stays open.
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
            // The sink may stop during Subscribe, when sub is not yet in subs_ for DisposeUpstream
            // to find, so it is disposed here and the remaining sources are not subscribed.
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

// The result ends when the outer stream has completed and no inner stream runs. If the outer
// completes with one inner left, active_ is 1 and OnCompleted only records outerDone_; that
// inner's InnerCompleted brings the count to 0 and emits completion.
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
        // Counted before Subscribe, because an inner stream that ends at once calls InnerCompleted
        // inside it, and the unsigned active_ would wrap below 0.
        ++active_;
        const std::uint64_t id = ++lastId_;
        auto obs = std::make_shared<InnerObserver<U, SelectManySink>>(SelfOf(this), id);
        Subscription s = inner.Subscribe(obs);
        // An inner stream that finished inside Subscribe had no entry for InnerCompleted to erase;
        // storing it now would leave a dead entry until the whole sink is disposed.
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
        // Moved to a local first, since InnerCompleted erases from inners_ and a call to it during
        // a dispose would upset the loop.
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

    // Called once to start, then by each OnCompleted. With sources a and b where a completes
    // inside Subscribe, the nested call only sets again_, and the loop already running subscribes
    // b. If a completes later, inLoop_ is false and the call runs a loop of its own from index_ 1.
    void Next() {
        if (inLoop_) {
            again_ = true;
            return;
        }
        inLoop_ = true;
        auto self = SelfOf(this);
        do {
            again_ = false;
            // Checked on every round: a repeated stream that emits and ends inside Subscribe would
            // otherwise go on after downstream has taken enough values.
            if (this->DownstreamClosed())
                break;
            if (index_ >= sources_.size()) {
                // An empty list completes even when repeating, since wrapping to 0 would index
                // past its end.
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
            // again_ is set here only if the source completed inside Subscribe. A stream that ends
            // later, or that emitted in this round, may repeat.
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

// Values of the first stream are only remembered, not forwarded. For 1, 2, 3 the function is
// called once, with 3, when the stream completes; a stream with no values completes the result
// without a call.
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
        // A dispose during Subscribe finds second_ still empty, so s has to be disposed here.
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

// Keeps the latest value of each side and calls f for every new one once both are there. With 1
// from a, 10 from b, then 2 from a, it emits f(1, 10) and f(2, 10).
template <class A, class B, class R, class F>
class CombineLatestSink final : public SinkBase<R> {
  public:
    CombineLatestSink(ObserverPtr<R> d, F f) : SinkBase<R>(std::move(d)), f_(std::move(f)) {}

    // a is subscribed before b, so values a emits inside Subscribe overwrite one another: with 1
    // and 2 from a and then 10 from b, only f(2, 10) is emitted.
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
        // A side that ends after emitting leaves its last value in place, and the other side goes
        // on combining with it.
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

// The first subscriber connects to src_, later ones only join the subject, and the last to leave
// drops the connection. Two subscribers take count_ through 1, 2, 1, 0 with a single subscription
// to src_.
template <class T>
class ShareSource final : public ObservableSource<T>,
                          public std::enable_shared_from_this<ShareSource<T>> {
  public:
    explicit ShareSource(Observable<T> src) : src_(std::move(src)) {}

    Subscription Subscribe(const ObserverPtr<T>& o) override {
        // Each connection gets a fresh subject, so an end passed through the previous one does not
        // reach subscribers who arrive after everyone left.
        if (count_ == 0)
            subject_ = std::make_shared<SubjectCore<T>>();
        std::shared_ptr<SubjectCore<T>> subject = subject_;
        // The observer joins before src_ is connected; otherwise values src_ emits inside
        // Subscribe would go to a subject with nobody on it.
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
        // connection_ is cleared before the dispose, so a Subscribe made during it can store a new
        // connection without having it wiped here.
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

template <class T>
Observable<T> Observable<T>::Merge(const Observable<T>& other) const {
    // The rx:: is needed because the bare name finds this member, which takes a single stream,
    // before the free function.
    return rx::Merge(std::vector<Observable<T>>{*this, other});
}

template <class T>
template <class F>
Observable<detail::InnerValue<F, T>> Observable<T>::SelectMany(F f) const {
    using U = detail::InnerValue<F, T>;
    // The lambda is const, so f is copied into each sink and state it captured by value starts
    // afresh for every subscription.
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
Observable<T> Observable<T>::StartWith(T value) const {
    // For 5 put before 1, 2 the result is 5, 1, 2; the source is not subscribed until 5 has been
    // delivered.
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
Observable<T> Observable<T>::Repeat() const {
    return MakeObservable<T>([src = *this](const ObserverPtr<T>& o) {
        auto sink =
            std::make_shared<detail::ConcatSink<T>>(o, std::vector<Observable<T>>{src}, true);
        // With a single source, index_ is 1 after each round and wraps to 0 for the next.
        sink->Next();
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
// T is deduced from the first two arguments; the others only need to convert to an Observable of
// T, as a class derived from it does.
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
