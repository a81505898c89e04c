/*
 * Destroys the object of each entering collider unless the layer test or the tag test lets it off.
 */
#include "src/player/effects/DestroyByEntering.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace tessvane::player {

void DestroyByEntering::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& entering = other.gameObject();
    const int ground = engine::LayerMask::NameToLayer(std::string(GROUND_LAYER));
    // A negative layer index skips this test, so only the tags can then spare an object.
    if (ground >= 0 && entering.layer() == ground)
        return;
    if (std::any_of(IgnoreTags.begin(), IgnoreTags.end(),
                    [&](const std::string& tag) { return entering.CompareTag(tag); }))
        return;
    engine::Destroy(entering);
}

}  // namespace tessvane::player
