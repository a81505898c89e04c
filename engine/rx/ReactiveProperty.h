#pragma once

#include <concepts>
#include <memory>

#include "engine/rx/Observable.h"
#include "engine/rx/detail/SubjectCore.h"

namespace engine::rx {

// When a reactive property tells its observers about a new value.
enum class ReactivePropertyMode {
    DistinctUntilChanged,  // only when the value changes (setting an equal value is ignored)
    EverySet,              // whenever it is set, equal or not
};

namespace detail {

template <class T>
class PropertyCore final : public SubjectCore<T> {
  public:
    PropertyCore(T v, ReactivePropertyMode m) : value(std::move(v)), mode(m) {}

    void Set(const T& v, bool force) {
        if (this->IsEnded())
            return;
        if (!force && mode == ReactivePropertyMode::DistinctUntilChanged && Equal(value, v))
            return;
        value = v;
        // Observers may set it again while hearing this value; each hears its own.
        const T copy = value;
        this->OnNext(copy);
    }

    T value;
    ReactivePropertyMode mode;

  protected:
    void ReplayLive(Observer<T>& o) override {
        const T copy = value;
        o.OnNext(copy);
    }

  private:
    static bool Equal(const T& a, const T& b) {
        if constexpr (std::equality_comparable<T>)
            return a == b;
        else
            return false;
    }
};

}  // namespace detail

template <class T>
class ReadOnlyReactiveProperty;

// A value that is also a stream: a new observer receives the current value at once,
// then every notified change (see ReactivePropertyMode). A handle: copies share the
// value, as copies of a shared object would; setting through a const handle is allowed
// for the same reason. Dispose completes the observers; later sets are ignored.
template <class T>
class ReactiveProperty : public Observable<T> {
  public:
    ReactiveProperty() : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(
        T initial, ReactivePropertyMode mode = ReactivePropertyMode::DistinctUntilChanged)
        : ReactiveProperty(std::make_shared<detail::PropertyCore<T>>(std::move(initial), mode)) {}

    const T& Value() const { return core_->value; }
    void SetValue(const T& value) const { core_->Set(value, false); }
    // Notifies even in DistinctUntilChanged mode.
    void SetValueAndForceNotify(const T& value) const { core_->Set(value, true); }
    ReactivePropertyMode Mode() const { return core_->mode; }
    bool HasObservers() const { return core_->HasObservers(); }
    void Dispose() const { core_->OnCompleted(); }

    ReadOnlyReactiveProperty<T> AsReadOnly() const;

  private:
    explicit ReactiveProperty(std::shared_ptr<detail::PropertyCore<T>> core)
        : Observable<T>(core), core_(std::move(core)) {}
    std::shared_ptr<detail::PropertyCore<T>> core_;
};

// A view of a ReactiveProperty that can be read and observed but not set.
template <class T>
class ReadOnlyReactiveProperty : public Observable<T> {
  public:
    const T& Value() const { return core_->value; }

  private:
    friend class ReactiveProperty<T>;
    explicit ReadOnlyReactiveProperty(std::shared_ptr<detail::PropertyCore<T>> core)
        : Observable<T>(core), core_(std::move(core)) {}
    std::shared_ptr<detail::PropertyCore<T>> core_;
};

template <class T>
ReadOnlyReactiveProperty<T> ReactiveProperty<T>::AsReadOnly() const {
    return ReadOnlyReactiveProperty<T>(core_);
}

}  // namespace engine::rx
