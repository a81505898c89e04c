#pragma once

#include "engine/core/Math.h"
#include "engine/rx/Observable.h"

namespace tessvane::player {

// An effect made once and replayed many times: hit sparks, explosions, bursts.
class IPlayableEffect {
  public:
    virtual ~IPlayableEffect() = default;
    // (Re)starts the effect at a world position.
    virtual void PlayEffect(engine::Vector3 worldPosition) = 0;
    // Stops it at once.
    virtual void StopEffect() = 0;
    // Emits when the effect has finished (on its own, stopped or disabled).
    virtual engine::rx::Observable<bool> FinishedPlaying() = 0;
};

}  // namespace tessvane::player
