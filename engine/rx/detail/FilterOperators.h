/*
 * Sinks that decide for each value whether to pass it on, and in some cases end the stream before
 * its source does. The member functions further down only build a recipe; each subscription runs
 * it with a new sink, so counts, flags and remembered values start afresh. Predicates run inside
 * Guard and EmitNext outside it, and a false result from Guard means the value is dropped.
 */
#pragma once

// Part of Observable.h; include that instead.
// Values let through or held back: Where, Take, Skip, First, Last, TakeWhile, SkipWhile,
// DistinctUntilChanged.

#include "engine/rx/detail/OperatorSupport.h"

namespace engine::rx {

namespace detail {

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
        // The count drops before the value goes out, so values sent from inside EmitNext cannot
        // exceed it. Take(2) on 5, 6, 7 emits 5 and 6 and completes within the call for 6, without
        // waiting for 7.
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
        // Skip(2) on 1, 2, 3 uses up the count on 1 and 2 and emits 3.
        if (remaining_ > 0) {
            --remaining_;
            return;
        }
        this->EmitNext(v);
    }

  private:
    int remaining_;
};

// Accepts every value, which lets First() and FirstOrDefault use the same sink as First with a
// predicate.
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
        // Set before emitting, so a value or completion arriving while downstream handles this one
        // is ignored.
        taken_ = true;
        this->EmitNext(v);
        this->EmitCompleted();
    }
    void OnCompleted() override {
        if (taken_)
            return;
        // Reached when no value matched. First leaves fallback_ empty to get the error;
        // FirstOrDefault fills it.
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

// Any value might be followed by another, so each one overwrites last_ and nothing is emitted
// until the source completes. A source without values gives an error, not an empty stream.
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

// The first value that fails the predicate ends the stream and is not emitted itself: with "below
// 3", the values 1, 2, 5, 1 give 1, 2.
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

// Once a value fails the predicate, skipping_ stays false and f_ is not called again: with "below
// 3", the values 1, 2, 5, 1 give 5, 1.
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

// Compares with the value just before, not with all earlier ones, so 1, 1, 2, 1 gives 1, 2, 1. T
// needs operator==.
template <class T>
class DistinctSink final : public OperatorSink<T, T> {
  public:
    using OperatorSink<T, T>::OperatorSink;
    void OnNext(const T& v) override {
        if (last_ && *last_ == v)
            return;
        // Stored before emitting, so a value sent from inside EmitNext is compared with this one.
        last_ = v;
        this->EmitNext(v);
    }

  private:
    std::optional<T> last_;
};

}  // namespace detail

template <class T>
template <class F>
Observable<T> Observable<T>::Where(F f) const {
    return MakeObservable<T>([src = *this, f = std::move(f)](const ObserverPtr<T>& o) {
        return detail::Run<detail::WhereSink<T, F>>(src, o, f);
    });
}

template <class T>
Observable<T> Observable<T>::Take(int count) const {
    // The source is not subscribed at all here. TakeSink completes on the value that brings its
    // count to 0, so starting from 0 it would drop values without ever completing by itself.
    if (count <= 0)
        return Empty<T>();
    return MakeObservable<T>([src = *this, count](const ObserverPtr<T>& o) {
        return detail::Run<detail::TakeSink<T>>(src, o, count);
    });
}

template <class T>
Observable<T> Observable<T>::Skip(int count) const {
    // There is nothing to hold back, so the stream itself is returned and no sink is added.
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
            // The fallback is copied, not moved, because the same recipe can be subscribed again.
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

}  // namespace engine::rx
