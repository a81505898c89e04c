#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "src/track/Background.h"
#include "src/track/pools/PooleableGameObjectPool.h"

namespace tessvane::track {

class BackgroundGenerator;

// The session's chunks of scenery, on an object that survives scene loads: one per engine.
// It keeps a copy of the generator that asked first, which makes every chunk needed later,
// whichever segment asks and whether or not that first segment still exists.
class BackgroundPool final : public engine::Behaviour {
  public:
    // The pool, made on first use from `maker`'s blocks and sizes.
    static BackgroundPool& GetOrCreate(const BackgroundGenerator& maker);
    // The engine's pool; null before the first chunk was asked for.
    static BackgroundPool* Current();

    Background* Rent() { return pool ? pool->Rent() : nullptr; }
    void Return(Background& chunk) {
        if (pool)
            pool->Return(chunk);
    }
    // Chunks made so far; each is reused from then on.
    int Made() const { return made; }

    void OnDestroy() override;

  private:
    std::unique_ptr<pools::PooleableGameObjectPool<Background>> pool;
    int made = 0;
};

}  // namespace tessvane::track
