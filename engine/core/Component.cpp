/*
 * Drives a component's lifecycle from its flags. Refresh() compares the state the component should
 * be in with active_, and runs the hooks and engine registration needed to close the gap, so
 * calling it again with nothing changed does nothing. Lifetime listeners are told after OnDisable.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() {
    // The engine may already be gone when a component is freed.
    if (!isTransform_ && gameObject_ && Engine::HasCurrent())
        Engine::Current().ComponentGone(*this);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Component::setEnabled(bool value) {
    if (enabled_ == value)
        return;
    enabled_ = value;
    Refresh();
}

void Component::Refresh() {
    if (isTransform_ || destroyed_ || !gameObject_ || gameObject_->constructing_)
        return;
    GameObject& go = *gameObject_;
    if (go.activeInHierarchy_ && !awoken_ && !go.destroying_) {
        // Set before the call, so a setEnabled() inside Awake cannot run Awake again.
        awoken_ = true;
        Awake();
        if (destroyed_)
            return;
    }
    // Worked out after Awake, which may have changed any of these flags.
    const bool want =
        awoken_ && enabled_ && go.activeInHierarchy_ && !go.destroying_ && !destroyed_;
    if (want && !active_) {
        active_ = true;
        Engine::Current().Register(*this);
        OnEnable();
        // OnEnable may have disabled the component again, in which case no Start is queued.
        if (active_ && !started_ && !startQueued_)
            Engine::Current().QueueStart(*this);
    } else if (!want && active_) {
        active_ = false;
        Engine::Current().Unregister(*this);
        OnDisable();
        NotifyDisabled();
    }
}

void Component::AddLifetimeListener(LifetimeListener* listener) {
    lifetimeListeners_.push_back(listener);
}

void Component::RemoveLifetimeListener(LifetimeListener* listener) {
    auto it = std::find(lifetimeListeners_.begin(), lifetimeListeners_.end(), listener);
    // The slot is emptied, not erased, so indexes in a running notify loop stay valid.
    if (it != lifetimeListeners_.end())
        *it = nullptr;
}

void Component::NotifyDisabled() {
    // Listeners may remove themselves (nulling their entry) or add others while called.
    for (std::size_t i = 0; i < lifetimeListeners_.size(); ++i) {
        if (LifetimeListener* l = lifetimeListeners_[i])
            l->OnOwnerDisabled();
    }
    std::erase(lifetimeListeners_, nullptr);
}

void Component::NotifyDestroyed() {
    for (std::size_t i = 0; i < lifetimeListeners_.size(); ++i) {
        if (LifetimeListener* l = lifetimeListeners_[i]) {
            // Emptied before the call, so the entry is not used again if the listener removes or
            // deletes itself.
            lifetimeListeners_[i] = nullptr;
            l->OnOwnerDestroyed();
        }
    }
    lifetimeListeners_.clear();
}

}  // namespace engine
