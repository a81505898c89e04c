/*
 * Destroys the whole game object of a collider on its exit, whatever its tag or layer.
 */
#include "src/player/effects/DestroyByBoundary.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"

namespace tessvane::player {

void DestroyByBoundary::OnTriggerExit(engine::Collider& other) {
    engine::Destroy(other.gameObject());
}

}  // namespace tessvane::player
