/*
 * Start arms a one-shot timer, tied by AddTo to the component its callback uses.
 */
#include "src/player/effects/DestroyByTime.h"

#include "engine/core/Engine.h"
#include "engine/rx/Rx.h"

namespace tessvane::player {

void DestroyByTime::Start() {
    engine::rx::Timer(time).Subscribe([this] { engine::Destroy(gameObject()); }).AddTo(*this);
}

}  // namespace tessvane::player
