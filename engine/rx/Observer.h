#pragma once

#include <memory>

#include "engine/rx/Disposable.h"
#include "engine/rx/Error.h"

namespace engine::rx {

// Receives a stream: any number of OnNext, then at most one of OnError or OnCompleted.
// Nothing arrives after the end.
template <class T>
class Observer {
  public:
    virtual ~Observer() = default;
    virtual void OnNext(const T& value) = 0;
    virtual void OnError(const Error& error) = 0;
    virtual void OnCompleted() = 0;
    // True once it wants nothing more: it ended, was disposed, or everything after it
    // did. A source that emits in a loop inside Subscribe checks it to stop.
    virtual bool IsClosed() const { return false; }
};

template <class T>
using ObserverPtr = std::shared_ptr<Observer<T>>;

// What an Observable subscribes to. Recipes are shared between copies and must not
// change once made.
template <class T>
class ObservableSource {
  public:
    virtual ~ObservableSource() = default;
    virtual Subscription Subscribe(const ObserverPtr<T>& observer) = 0;
};

}  // namespace engine::rx
