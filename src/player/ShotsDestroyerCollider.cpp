/*
 * Deactivates the object of whatever collider enters; for a Shot, OnDisable then announces its
 * return.
 */
#include "src/player/ShotsDestroyerCollider.h"

#include "engine/core/GameObject.h"

namespace tessvane::player {

void ShotsDestroyerCollider::OnTriggerEnter(engine::Collider& other) {
    other.gameObject().SetActive(false);
}

}  // namespace tessvane::player
