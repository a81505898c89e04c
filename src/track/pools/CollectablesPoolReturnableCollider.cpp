/*
 * Asks a tagged object that enters the trigger to return itself through PoolReturnable, so the
 * pool need not be known here; one without that component is left alone.
 */
#include "src/track/pools/CollectablesPoolReturnableCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "src/track/pools/PoolReturnable.h"

namespace tessvane::track::pools {

void CollectablesPoolReturnableCollider::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& entering = other.gameObject();
    if (!entering.CompareTag(POWER_UP_TAG))
        return;
    if (auto* returnable = entering.GetComponent<PoolReturnable>())
        returnable->ReturnToPool();
}

}  // namespace tessvane::track::pools
