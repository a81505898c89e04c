/*
 * Delivers values, then one error or completion, to a list of observers that may change while it
 * is being walked. Subscribe adds an entry under a fresh id and returns a handle whose disposal
 * calls Remove with that id. raising_ counts the walks in progress: while it is above zero,
 * entries are only marked dead with id 0, and the outermost walk frees them in Compact. Derived
 * subjects shape storing and replay through the virtual hooks. Once state_ leaves kLive, later
 * events are ignored and new observers are told the end at once.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/rx/Disposable.h"
#include "engine/rx/Observer.h"

namespace engine::rx::detail {

template <class T>
class SubjectCore;

template <class T>
class SubjectSubscription final : public Disposable {
  public:
    SubjectSubscription(std::weak_ptr<SubjectCore<T>> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}

  protected:
    void DisposeCore() override {
        if (auto c = core_.lock())
            c->Remove(id_);
    }

  private:
    // Weak, so holding a handle does not keep the subject alive.
    std::weak_ptr<SubjectCore<T>> core_;
    std::uint64_t id_;
};

// The shared state of a subject: its observers in subscription order. Observers added
// while it is emitting first hear the next value; ones removed are skipped at once and
// released after the walk. Emitting allocates nothing.
template <class T>
class SubjectCore : public ObservableSource<T>,
                    public Observer<T>,
                    public std::enable_shared_from_this<SubjectCore<T>> {
  public:
    Subscription Subscribe(const ObserverPtr<T>& o) override {
        if (state_ != kLive) {
            ReplayEnded(*o);
            if (state_ == kCompleted)
                o->OnCompleted();
            else
                o->OnError(error_);
            return Subscription{};
        }
        // Counting starts at 1, which leaves 0 free as the mark of a dead entry.
        const std::uint64_t id = ++lastId_;
        entries_.push_back({id, o});
        Subscription sub(std::make_shared<SubjectSubscription<T>>(this->weak_from_this(), id));
        // Replay comes after the entry is added, so a value raised from inside the replay also
        // reaches this observer.
        ReplayLive(*o);
        return sub;
    }

    void OnNext(const T& v) override {
        if (state_ != kLive)
            return;
        if (Store(v))
            Broadcast(v);
    }
    void OnError(const Error& e) override {
        if (state_ != kLive)
            return;
        state_ = kFailed;
        error_ = e;
        End([&e](Observer<T>& o) { o.OnError(e); });
    }
    void OnCompleted() override {
        if (state_ != kLive)
            return;
        state_ = kCompleted;
        // Runs before End has cleared the entries, so a Broadcast from this hook still reaches the
        // observers although state_ is already kCompleted.
        BeforeCompleting();
        End([](Observer<T>& o) { o.OnCompleted(); });
    }

    bool HasObservers() const {
        for (const auto& e : entries_) {
            if (e.id != 0)
                return true;
        }
        return false;
    }
    bool IsEnded() const { return state_ != kLive; }
    bool IsClosed() const override { return state_ != kLive; }
    bool IsCompleted() const { return state_ == kCompleted; }

    void Remove(std::uint64_t id) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id != id)
                continue;
            if (raising_ > 0) {
                entries_[i].id = 0;
                dirty_ = true;
            } else {
                // Moved out first so the observer is freed only after the erase; its destructor
                // may call back into Remove.
                ObserverPtr<T> dead = std::move(entries_[i].o);
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

  protected:
    // Hooks for the subject kinds.
    // A value arrived; return whether to pass it to the observers now.
    virtual bool Store(const T&) { return true; }
    // A new observer while live (after it was added).
    virtual void ReplayLive(Observer<T>&) {}
    // A new observer after the end (before it hears the end).
    virtual void ReplayEnded(Observer<T>&) {}
    virtual void BeforeCompleting() {}

    void Broadcast(const T& v) {
        ++raising_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (entries_[i].id != 0) {
                // OnNext may add an observer and reallocate entries_, so the pointer is read
                // before the call and the entry is not touched after it.
                Observer<T>* o = entries_[i].o.get();
                o->OnNext(v);
            }
        }
        --raising_;
        Compact();
    }

  private:
    enum State { kLive, kCompleted, kFailed };
    struct Entry {
        std::uint64_t id;
        ObserverPtr<T> o;
    };

    template <class F>
    void End(F&& tell) {
        ++raising_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (entries_[i].id != 0) {
                // Cleared before the call, so an observer disposing itself matches nothing in
                // Remove. If A calls OnCompleted from its OnNext(v), a later B hears the
                // completion and the outer Broadcast then skips it, so B never gets v.
                entries_[i].id = 0;
                dirty_ = true;
                Observer<T>* o = entries_[i].o.get();
                tell(*o);
            }
        }
        --raising_;
        Compact();
    }

    void Compact() {
        if (raising_ > 0 || !dirty_)
            return;
        dirty_ = false;
        // Take the dead observers out first: freeing them may call back into here.
        std::vector<ObserverPtr<T>> dead;
        std::size_t w = 0;
        // Ids {1, 0, 3} become {1, 3}: entry 3 moves from slot 2 to slot 1, w ends at 2 and the
        // order is kept.
        for (std::size_t r = 0; r < entries_.size(); ++r) {
            if (entries_[r].id != 0) {
                if (w != r)
                    entries_[w] = std::move(entries_[r]);
                ++w;
            } else {
                dead.push_back(std::move(entries_[r].o));
            }
        }
        entries_.resize(w);
        dead.clear();
    }

    std::vector<Entry> entries_;
    std::uint64_t lastId_ = 0;
    int raising_ = 0;
    bool dirty_ = false;
    State state_ = kLive;
    Error error_;
};

}  // namespace engine::rx::detail
