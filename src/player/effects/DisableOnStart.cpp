/*
 * Switches its whole object off in Start, not just this component.
 */
#include "src/player/effects/DisableOnStart.h"

#include "engine/core/GameObject.h"

namespace tessvane::player {

void DisableOnStart::Start() {
    gameObject().SetActive(false);
}

}  // namespace tessvane::player
