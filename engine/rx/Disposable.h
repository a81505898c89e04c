#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Component;
}

namespace engine::rx {

namespace detail {
struct OwnerBinding;
}

// Something that can be ended once: a subscription, a running routine, a bag of them.
// Always owned through std::shared_ptr. Dispose is idempotent; after it IsDisposed reads
// true. Streams also dispose their own subscription when they complete or fail.
class Disposable : public std::enable_shared_from_this<Disposable> {
  public:
    Disposable();
    Disposable(const Disposable&) = delete;
    Disposable& operator=(const Disposable&) = delete;
    virtual ~Disposable();

    void Dispose();
    bool IsDisposed() const { return disposed_; }

    // Disposes this when `owner` is destroyed. The binding keeps this alive until then.
    void BindTo(Component& owner);

    // True for stream stages, which the stream they observe keeps alive (as its
    // observer); whoever subscribed them may then hold them weakly.
    virtual bool IsKeptBySource() const { return false; }

  protected:
    // Runs once, on the first Dispose.
    virtual void DisposeCore() {}

  private:
    void ReleaseBindings();
    bool disposed_ = false;
    std::unique_ptr<detail::OwnerBinding> bindings_;
};

class CompositeDisposable;

// A copyable handle on a Disposable; copies end the same thing. A default-constructed
// handle holds nothing and reads as disposed.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<Disposable> d) : d_(std::move(d)) {}

    // A handle that runs `onDispose` on its first Dispose.
    static Subscription Create(std::function<void()> onDispose);
    // A handle that ends nothing, but reads as live until disposed.
    static Subscription Live();

    void Dispose() const {
        if (d_)
            d_->Dispose();
    }
    bool IsDisposed() const { return !d_ || d_->IsDisposed(); }

    // Disposed when `owner` is destroyed (not when it is merely disabled).
    const Subscription& AddTo(Component& owner) const;
    const Subscription& AddTo(CompositeDisposable& bag) const;

    const std::shared_ptr<Disposable>& get() const { return d_; }
    friend bool operator==(const Subscription& a, const Subscription& b) { return a.d_ == b.d_; }

  private:
    std::shared_ptr<Disposable> d_;
};

namespace detail {
class CompositeState;
class SerialState;

// What a stream stage subscribed to. Another stage is held weakly: it holds this one
// as its observer, so a strong reference back would close a cycle that outlives the
// stream. Plain resources (a subject's registration, an event handler) are held
// strongly.
class Upstream {
  public:
    void Set(const Subscription& s) {
        const std::shared_ptr<Disposable>& d = s.get();
        if (d && d->IsKeptBySource()) {
            weak_ = d;
            strong_.reset();
        } else {
            strong_ = d;
            weak_.reset();
        }
    }
    void Dispose() const {
        if (strong_)
            strong_->Dispose();
        else if (auto d = weak_.lock())
            d->Dispose();
    }

  private:
    std::shared_ptr<Disposable> strong_;
    std::weak_ptr<Disposable> weak_;
};
}  // namespace detail

// A bag of subscriptions ended together. Copies share the bag. Once disposed, anything
// added is disposed at once; Clear ends what it holds and keeps the bag usable.
class CompositeDisposable {
  public:
    CompositeDisposable();

    CompositeDisposable& Add(const Subscription& s);
    // Removes and disposes `s`; false if the bag did not hold it.
    bool Remove(const Subscription& s);
    void Clear();
    void Dispose();
    bool IsDisposed() const;
    // Subscriptions held that are not yet disposed.
    std::size_t Count() const;

    Subscription AsSubscription() const;
    // Disposes the bag when `owner` is destroyed.
    CompositeDisposable& AddTo(Component& owner);

  private:
    std::shared_ptr<detail::CompositeState> s_;
};

// Holds at most one subscription: setting a new one disposes the previous. Copies share
// the slot. Once disposed, anything set is disposed at once.
class SerialDisposable {
  public:
    SerialDisposable();

    void Set(const Subscription& s);
    Subscription Get() const;
    void Dispose();
    bool IsDisposed() const;
    Subscription AsSubscription() const;

  private:
    std::shared_ptr<detail::SerialState> s_;
};

}  // namespace engine::rx
