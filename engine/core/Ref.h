#pragma once

#include "engine/core/Object.h"

namespace engine {

// A weak reference to a scene object or component. It tests false once the target
// has been destroyed (directly, with its object, or with its scene).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
        : handle_(target ? static_cast<const Object*>(target)->handle() : Object::Handle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(Object::Resolve(handle_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsSet() const { return handle_.slot != 0; }
    void Reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

  private:
    Object::Handle handle_{};
};

// True when `p` names a live object (a raw pointer cannot tell by itself).
template <class T>
bool IsAlive(const Ref<T>& r) {
    return static_cast<bool>(r);
}

}  // namespace engine
