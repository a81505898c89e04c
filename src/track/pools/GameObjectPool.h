#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/rx/ObjectPool.h"

namespace tessvane::track::pools {

// A pool of scene objects found through their component T, on the reactive library's
// queue-based pool. Idle instances are deactivated and wait under `hierarchyParent`;
// each instance has a rented/idle flag so that a second Return of the same instance is
// ignored. Instances are never destroyed by the pool: a scene unload takes them (the
// base pool skips idle ones that are gone).
//
// Rent() (from the base) hands out the oldest idle instance, or makes one; Return()
// below is the one to call, not the base's.
template <class T>
class GameObjectPool : public engine::rx::ObjectPool<T> {
  public:
    using AfterInstantiate = std::function<void(T&, GameObjectPool&)>;
    using InstantiateFunction = std::function<T*()>;

    // Copies of `prefab`; idle ones under `hierarchyParent`, or under a new
    // "[GENERIC POOL]<template name>" object at the origin when none is given.
    explicit GameObjectPool(const engine::Template& prefab, engine::Transform* parent = nullptr,
                            AfterInstantiate afterInstantiate = {})
        : hierarchyParent(parent ? parent : &createParent(prefab)) {
        init(FromTemplate(prefab), std::move(afterInstantiate));
    }

    // Instances made by `instantiate`; idle ones sit at the top level of the scene.
    explicit GameObjectPool(InstantiateFunction make) { init(std::move(make), {}); }

    // Takes back an instance this pool made; an idle one is left alone.
    void Return(T& instance) {
        auto it = objectsRented.find(instance.GetInstanceID());
        if (it == objectsRented.end()) {
            engine::Log::Error("GameObjectPool: '" + instance.gameObject().name() +
                               "' was not made by this pool; not taken");
            return;
        }
        if (!it->second)
            return;
        engine::rx::ObjectPool<T>::Return(instance);
        it->second = false;
    }

    // True while `instance` is rented from this pool.
    bool IsRented(const T& instance) const {
        auto it = objectsRented.find(instance.GetInstanceID());
        return it != objectsRented.end() && it->second;
    }

    // Where idle instances wait; null for a pool without a parent (or once the parent
    // went with its scene).
    engine::Transform* HierarchyParent() const { return hierarchyParent.get(); }

  protected:
    T* CreateInstance() override {
        T* instance = instantiate ? instantiate() : nullptr;
        if (!instance)
            return nullptr;
        if (engine::Transform* parent = hierarchyParent.get())
            parent->ReserveChildren(objectsRented.size() + 1);
        instance->transform().SetParent(hierarchyParent.get(), true);
        objectsRented.insert_or_assign(instance->GetInstanceID(), false);
        if (afterInstantiateAction)
            afterInstantiateAction(*instance, *this);
        return instance;
    }

    void OnBeforeRent(T& instance) override {
        engine::rx::ObjectPool<T>::OnBeforeRent(instance);
        objectsRented.insert_or_assign(instance.GetInstanceID(), true);
    }

    void OnBeforeReturn(T& instance) override {
        engine::rx::ObjectPool<T>::OnBeforeReturn(instance);
        objectsRented.insert_or_assign(instance.GetInstanceID(), false);
        instance.transform().SetParent(hierarchyParent.get(), true);
    }

  private:
    static engine::Transform& createParent(const engine::Template& prefab) {
        engine::GameObject& parent = engine::GameObject::Create("[GENERIC POOL]" + prefab.name);
        parent.transform().setPosition(engine::Vector3(0, 0, 0));
        return parent.transform();
    }

    // A copy of the template; one without a T is a broken template and is thrown away.
    static InstantiateFunction FromTemplate(const engine::Template& prefab) {
        return [prefab]() -> T* {
            engine::GameObject& made = engine::Instantiate(prefab);
            if (T* t = made.GetComponent<T>())
                return t;
            engine::Log::Error("GameObjectPool: template '" + prefab.name + "' has no " +
                               typeid(T).name() + " component");
            made.SetActive(false);
            engine::Destroy(made);
            return nullptr;
        };
    }

    void init(InstantiateFunction func, AfterInstantiate afterInstantiate) {
        instantiate = std::move(func);
        afterInstantiateAction = std::move(afterInstantiate);
    }

    const engine::Ref<engine::Transform> hierarchyParent;
    AfterInstantiate afterInstantiateAction;
    // By instance id, which is never reused, so a freed instance cannot be mistaken
    // for a new object at the same address.
    std::unordered_map<std::uint32_t, bool> objectsRented;
    InstantiateFunction instantiate;
};

}  // namespace tessvane::track::pools
