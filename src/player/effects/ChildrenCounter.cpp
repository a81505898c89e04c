/*
 * Accumulates frame time and reads the child count at each full interval.
 */
#include "src/player/effects/ChildrenCounter.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tessvane::player {

void ChildrenCounter::Update() {
    deltaTime += engine::Time::deltaTime();
    if (deltaTime < TimeBetweenChecks)
        return;
    childrenCount = transform().childCount();
    // Subtracting keeps the overshoot: 1.25 leaves 0.25 towards the next check.
    deltaTime -= TimeBetweenChecks;
}

}  // namespace tessvane::player
