#pragma once

// Part of Observable.h; include that instead. What every operator family builds on.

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

}  // namespace detail

}  // namespace engine::rx
