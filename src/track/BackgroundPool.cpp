/*
 * Makes the engine's one chunk pool on the first request and finds it again through the engine's
 * services. The holder object also carries a prototype generator, whose Generate the pool's
 * factory calls for each new chunk.
 */
#include "src/track/BackgroundPool.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "src/track/BackgroundGenerator.h"

namespace tessvane::track {

namespace {

// Where the engine keeps its pool; the pool's object ends with the engine's scenes.
struct CurrentPool {
    engine::Ref<BackgroundPool> pool;
};

}  // namespace

BackgroundPool* BackgroundPool::Current() {
    // A lookup only: asking for the current pool never makes one.
    const CurrentPool* held = engine::Engine::CurrentServices().Find<CurrentPool>();
    return held ? held->pool.get() : nullptr;
}

BackgroundPool& BackgroundPool::GetOrCreate(const BackgroundGenerator& maker) {
    CurrentPool& held = engine::Engine::CurrentServices().Get<CurrentPool>();
    if (BackgroundPool* current = held.pool.get())
        return *current;
    engine::GameObject& holder = engine::GameObject::Create("BackgroundPool");
    engine::DontDestroyOnLoad(holder);
    auto& self = holder.AddComponent<BackgroundPool>();
    held.pool = &self;
    // A copy of the asking generator, kept with the pool.
    auto& prototype = holder.AddComponent<BackgroundGenerator>();
    prototype.boundsColliders = maker.boundsColliders;
    prototype.decorators = maker.decorators;
    prototype.xBlockSize = maker.xBlockSize;
    prototype.zBlockSize = maker.zBlockSize;
    prototype.columns = maker.columns;
    // Generate falls back to these bounds once the first segment's collider is gone, so the
    // maker's must be set before this call.
    prototype.SetBounds(maker.Bounds());
    engine::Ref<BackgroundGenerator> made(&prototype);
    self.pool = std::make_unique<pools::PooleableGameObjectPool<Background>>(
        [&self, made]() -> Background* {
            BackgroundGenerator* generator = made.get();
            // With the prototype destroyed there is nothing to build from: the pool gets null and
            // the count stays as it was.
            if (!generator)
                return nullptr;
            ++self.made;
            Background& chunk = generator->Generate();
            engine::DontDestroyOnLoad(chunk.gameObject());
            return &chunk;
        });
    return self;
}

void BackgroundPool::OnDestroy() {
    // From here Rent gives null and Return does nothing.
    pool.reset();
}

}  // namespace tessvane::track
