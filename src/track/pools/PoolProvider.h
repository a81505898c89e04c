#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Error.h"
#include "src/track/pools/GameObjectPool.h"
#include "src/track/pools/PooleableGameObjectPool.h"

namespace tessvane::track::pools {

// The engine's pools of element type T, one per template. Every provider of the same T
// is a handle on the same registry, the current engine's: it outlives scene loads and
// ends with the engine (or at Clear()), so another engine starts with none. Templates
// are told apart by name (src/scenes keeps template names unique).
template <class T>
class PoolProvider {
  public:
    PoolProvider() = default;

    // Files a new self-returning pool for `prefab` and fills it with `preloadCount`
    // instances, one per frame; a template already filed keeps its pool and its
    // pre-load.
    void AddPool(const engine::Template& prefab, int preloadCount) {
        Registry& registry = pools();
        if (registry.entries.contains(prefab.name))
            return;
        Entry& entry = registry.entries[prefab.name];
        entry.pool = std::make_shared<PooleableGameObjectPool<T>>(prefab);
        const std::string name = prefab.name;
        const engine::rx::Subscription preload =
            entry.pool->PreloadAsync(preloadCount, 1)
                .Subscribe([] {},
                           [name](const engine::rx::Error& e) {
                               engine::Log::Error("PoolProvider: pre-load of '" + name +
                                                  "' stopped: " + engine::rx::ErrorMessage(e));
                           },
                           [] {});
        // A pre-load that is already over (nothing to make, or a failure at once) need
        // not be kept.
        if (!preload.IsDisposed())
            entry.preload = preload;
    }

    // The pool filed under `prefab`, if any.
    std::optional<std::shared_ptr<GameObjectPool<T>>> Get(const engine::Template& prefab) const {
        const Registry& registry = pools();
        auto it = registry.entries.find(prefab.name);
        if (it == registry.entries.end())
            return std::nullopt;
        return std::shared_ptr<GameObjectPool<T>>(it->second.pool);
    }

    // Forgets every pool of this element type. Their instances stay where they are;
    // unfinished pre-loads stop.
    void Clear() {
        Registry& registry = pools();
        std::unordered_map<std::string, Entry> forgotten;
        forgotten.swap(registry.entries);
        for (auto& [name, entry] : forgotten)
            entry.preload.Dispose();
    }

    std::size_t Count() const { return pools().entries.size(); }

  private:
    struct Entry {
        std::shared_ptr<PooleableGameObjectPool<T>> pool;
        engine::rx::Subscription preload;
    };
    struct Registry {
        Registry() = default;
        Registry(const Registry&) = delete;
        Registry& operator=(const Registry&) = delete;
        // A pre-load still running stops with its engine.
        ~Registry() {
            for (auto& [name, entry] : entries)
                entry.preload.Dispose();
        }
        std::unordered_map<std::string, Entry> entries;
    };
    static Registry& pools() { return engine::Engine::CurrentServices().Get<Registry>(); }
};

}  // namespace tessvane::track::pools
