#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/rx/Observable.h"
#include "engine/rx/detail/SubjectCore.h"

namespace engine::rx {

// Subjects are streams the owner pushes values into. They are handles: copies share
// the same subject, so one can be a field and be handed out as an Observable (which is
// simply a copy). Pushing through a const handle is allowed for the same reason. Observers added
// while a value is being delivered first hear the next one; after the end, new observers hear the
// end at once.
template <class T>
class Subject : public Observable<T> {
  public:
    Subject() : Subject(std::make_shared<detail::SubjectCore<T>>()) {}

    void OnNext(const T& value) const { core_->OnNext(value); }
    void OnNext() const requires std::is_same_v<T, Unit> { core_->OnNext(Unit{}); }
    void OnError(const Error& error) const { core_->OnError(error); }
    void OnCompleted() const { core_->OnCompleted(); }

    bool HasObservers() const { return core_->HasObservers(); }
    bool IsEnded() const { return core_->IsEnded(); }
    // The subject as an observer, to subscribe it to another stream.
    ObserverPtr<T> AsObserver() const { return core_; }

  protected:
    explicit Subject(std::shared_ptr<detail::SubjectCore<T>> core)
        : Observable<T>(core), core_(std::move(core)) {}

    std::shared_ptr<detail::SubjectCore<T>> core_;
};

namespace detail {

template <class T>
class BehaviorCore final : public SubjectCore<T> {
  public:
    explicit BehaviorCore(T v) : value(std::move(v)) {}
    T value;

  protected:
    bool Store(const T& v) override {
        value = v;
        return true;
    }
    void ReplayLive(Observer<T>& o) override {
        const T copy = value;
        o.OnNext(copy);
    }
};

template <class T>
class AsyncCore final : public SubjectCore<T> {
  public:
    std::optional<T> last;

  protected:
    bool Store(const T& v) override {
        last = v;
        return false;
    }
    void BeforeCompleting() override {
        if (last)
            this->Broadcast(*last);
    }
    void ReplayEnded(Observer<T>& o) override {
        if (this->IsCompleted() && last)
            o.OnNext(*last);
    }
};

template <class T>
class ReplayCore final : public SubjectCore<T> {
  public:
    explicit ReplayCore(std::size_t capacity) : capacity_(capacity) {}

  protected:
    bool Store(const T& v) override {
        if (capacity_ == 0)
            return true;
        if (buffer_.size() == capacity_)
            buffer_.pop_front();
        buffer_.push_back(v);
        return true;
    }
    void ReplayLive(Observer<T>& o) override { Replay(o); }
    void ReplayEnded(Observer<T>& o) override { Replay(o); }

  private:
    void Replay(Observer<T>& o) {
        // The observer may push more values while hearing old ones.
        const std::vector<T> snapshot(buffer_.begin(), buffer_.end());
        for (const T& v : snapshot)
            o.OnNext(v);
    }
    std::size_t capacity_;
    std::deque<T> buffer_;
};

}  // namespace detail

// A subject with a current value: new observers hear it at once.
template <class T>
class BehaviorSubject : public Subject<T> {
  public:
    explicit BehaviorSubject(T initial = T{})
        : BehaviorSubject(std::make_shared<detail::BehaviorCore<T>>(std::move(initial))) {}
    const T& Value() const { return behavior_->value; }

  private:
    explicit BehaviorSubject(std::shared_ptr<detail::BehaviorCore<T>> core)
        : Subject<T>(core), behavior_(core.get()) {}
    detail::BehaviorCore<T>* behavior_;
};

// Keeps only the last value and delivers it, then completes, when the subject
// completes; later observers get the same.
template <class T>
class AsyncSubject : public Subject<T> {
  public:
    AsyncSubject() : AsyncSubject(std::make_shared<detail::AsyncCore<T>>()) {}

  private:
    explicit AsyncSubject(std::shared_ptr<detail::AsyncCore<T>> core) : Subject<T>(core) {}
};

// Replays up to `capacity` most recent values to each new observer (and then the end,
// once ended).
template <class T>
class ReplaySubject : public Subject<T> {
  public:
    explicit ReplaySubject(std::size_t capacity = std::numeric_limits<std::size_t>::max())
        : ReplaySubject(std::make_shared<detail::ReplayCore<T>>(capacity)) {}

  private:
    explicit ReplaySubject(std::shared_ptr<detail::ReplayCore<T>> core) : Subject<T>(core) {}
};

}  // namespace engine::rx
