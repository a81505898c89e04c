#include "engine/rx/Disposable.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::rx {

namespace detail {

// Listens for the owner's destruction on behalf of one Disposable. It holds the
// Disposable strongly: a fire-and-forget subscription bound to a component must live
// until that component goes.
struct OwnerBinding final : LifetimeListener {
    Ref<Component> owner;
    std::shared_ptr<Disposable> target;
    std::unique_ptr<OwnerBinding> next;

    void OnOwnerDestroyed() override {
        // Dispose frees this binding; keep what is needed on the stack.
        std::shared_ptr<Disposable> t = target;
        if (t)
            t->Dispose();
    }
};

class ActionDisposable final : public Disposable {
  public:
    explicit ActionDisposable(std::function<void()> f) : f_(std::move(f)) {}

  protected:
    void DisposeCore() override {
        auto f = std::move(f_);
        f_ = nullptr;
        if (f)
            f();
    }

  private:
    std::function<void()> f_;
};

class CompositeState final : public Disposable {
  public:
    std::vector<Subscription> items;
    std::size_t pruneAt = 16;

    void Add(const Subscription& s) {
        if (IsDisposed()) {
            s.Dispose();
            return;
        }
        // Long-lived bags collect finished subscriptions; drop them now and then.
        if (items.size() >= pruneAt) {
            std::erase_if(items, [](const Subscription& x) { return x.IsDisposed(); });
            pruneAt = std::max<std::size_t>(16, items.size() * 2);
        }
        items.push_back(s);
    }
    void DisposeAll() {
        std::vector<Subscription> old;
        old.swap(items);
        for (const auto& s : old)
            s.Dispose();
    }

  protected:
    void DisposeCore() override { DisposeAll(); }
};

class SerialState final : public Disposable {
  public:
    Subscription current;

  protected:
    void DisposeCore() override {
        Subscription old = std::move(current);
        current = {};
        old.Dispose();
    }
};

}  // namespace detail

// ---- Disposable ----

Disposable::Disposable() = default;

// A binding holds its Disposable strongly, so none is left by the time this runs.
Disposable::~Disposable() = default;

void Disposable::Dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    // Ending may drop the last other owner of this object (a source letting go of it,
    // a binding releasing it); stay alive until the end of this call.
    std::shared_ptr<Disposable> self = weak_from_this().lock();
    DisposeCore();
    ReleaseBindings();
}

void Disposable::ReleaseBindings() {
    auto b = std::move(bindings_);
    while (b) {
        if (Component* c = b->owner.get())
            c->RemoveLifetimeListener(b.get());
        auto next = std::move(b->next);
        b = std::move(next);
    }
}

void Disposable::BindTo(Component& owner) {
    if (disposed_)
        return;
    std::shared_ptr<Disposable> self = weak_from_this().lock();
    if (!self)
        return;
    auto b = std::make_unique<detail::OwnerBinding>();
    b->owner = Ref<Component>(owner);
    b->target = std::move(self);
    b->next = std::move(bindings_);
    owner.AddLifetimeListener(b.get());
    bindings_ = std::move(b);
}

// ---- Subscription ----

Subscription Subscription::Create(std::function<void()> onDispose) {
    return Subscription(std::make_shared<detail::ActionDisposable>(std::move(onDispose)));
}

Subscription Subscription::Live() {
    return Subscription(std::make_shared<detail::ActionDisposable>(nullptr));
}

const Subscription& Subscription::AddTo(Component& owner) const {
    if (d_)
        d_->BindTo(owner);
    return *this;
}

const Subscription& Subscription::AddTo(CompositeDisposable& bag) const {
    bag.Add(*this);
    return *this;
}

// ---- CompositeDisposable ----

CompositeDisposable::CompositeDisposable() : s_(std::make_shared<detail::CompositeState>()) {}

CompositeDisposable& CompositeDisposable::Add(const Subscription& s) {
    s_->Add(s);
    return *this;
}

bool CompositeDisposable::Remove(const Subscription& s) {
    auto it = std::find(s_->items.begin(), s_->items.end(), s);
    if (it == s_->items.end())
        return false;
    Subscription removed = *it;
    s_->items.erase(it);
    removed.Dispose();
    return true;
}

void CompositeDisposable::Clear() {
    s_->DisposeAll();
}

void CompositeDisposable::Dispose() {
    s_->Dispose();
}

bool CompositeDisposable::IsDisposed() const {
    return s_->IsDisposed();
}

std::size_t CompositeDisposable::Count() const {
    std::size_t n = 0;
    for (const auto& s : s_->items)
        n += !s.IsDisposed();
    return n;
}

Subscription CompositeDisposable::AsSubscription() const {
    return Subscription(s_);
}

CompositeDisposable& CompositeDisposable::AddTo(Component& owner) {
    s_->BindTo(owner);
    return *this;
}

// ---- SerialDisposable ----

SerialDisposable::SerialDisposable() : s_(std::make_shared<detail::SerialState>()) {}

void SerialDisposable::Set(const Subscription& s) {
    if (s_->IsDisposed()) {
        s.Dispose();
        return;
    }
    Subscription old = std::move(s_->current);
    s_->current = s;
    old.Dispose();
}

Subscription SerialDisposable::Get() const {
    return s_->current;
}

void SerialDisposable::Dispose() {
    s_->Dispose();
}

bool SerialDisposable::IsDisposed() const {
    return s_->IsDisposed();
}

Subscription SerialDisposable::AsSubscription() const {
    return Subscription(s_);
}

}  // namespace engine::rx
