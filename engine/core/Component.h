#pragma once

#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

// Something that must end with a component: subscriptions, routines, tweens.
class LifetimeListener {
  public:
    virtual ~LifetimeListener() = default;
    // The owner's object was deactivated or the component disabled.
    virtual void OnOwnerDisabled() {}
    // The owner is being destroyed; the listener is removed afterwards.
    virtual void OnOwnerDestroyed() = 0;
};

// A piece of behaviour on a GameObject.
//
// Lifecycle, in order:
//  - Awake: once, when the component exists on an object that is active in the hierarchy
//    (for an inactive object: when it is first activated), whether or not it is enabled.
//    During Instantiate and scene building, Awake waits until the whole tree exists.
//  - OnEnable: each time it becomes enabled and active in the hierarchy (parents before
//    children).
//  - Start: once, before its first Update, in the frame after it was first enabled.
//  - FixedUpdate / Update / LateUpdate / OnGUI: while enabled and active; only components
//    that declare the hook are visited.
//  - OnDisable: each time it stops being enabled and active (children before parents),
//    and before OnDestroy.
//  - OnDestroy: once, when the object or component is freed (end of frame, or scene unload),
//    only if Awake had run.
// Hooks must be declared public in subclasses so AddComponent can see which exist.
class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const { return active_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    void AddLifetimeListener(LifetimeListener* listener);
    void RemoveLifetimeListener(LifetimeListener* listener);

    // Which per-frame hooks this component's class declares.
    enum Hook : unsigned {
        kFixedUpdate = 1,
        kUpdate = 2,
        kLateUpdate = 4,
        kOnGUI = 8,
        kTriggers = 16,
    };
    unsigned hooks() const { return hooks_; }

    template <class T>
    static constexpr unsigned HooksOf() {
        unsigned h = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            h |= kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            h |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            h |= kLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>)
            h |= kOnGUI;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter),
                                      void (Component::*)(Collider&)> ||
                      !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
            h |= kTriggers;
        // A class whose hook is driven by someone else (a screen's Update by its navigator)
        // says so with `static constexpr unsigned kExternallyDrivenHooks`.
        if constexpr (requires { T::kExternallyDrivenHooks; })
            h &= ~T::kExternallyDrivenHooks;
        return h;
    }

  private:
    friend class GameObject;
    friend class Engine;
    friend class BehaviourList;

    // Applies enabled/active changes: Awake, OnEnable, OnDisable, list membership.
    void Refresh();
    void NotifyDisabled();
    void NotifyDestroyed();

    GameObject* gameObject_ = nullptr;
    unsigned hooks_ = 0;
    bool enabled_ = true;
    bool active_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool isTransform_ = false;
    int listIndex_[4] = {-1, -1, -1, -1};
    std::vector<LifetimeListener*> lifetimeListeners_;
};

// Base of the game's components (the name game developers know).
class Behaviour : public Component {};

}  // namespace engine
