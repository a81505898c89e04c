/*
 * Adds its own mover on waking and later uses it to bring the object's world y to zero.
 */
#include "src/track/ObstacleMoveController.h"

namespace tessvane::track {

void ObstacleMoveController::Awake() {
    moverFromTo = &gameObject().AddComponent<MoveFromTo>();
}

void ObstacleMoveController::StartMoveToZero(float duration) {
    if (moverFromTo)
        moverFromTo->StartMovingY(0, duration);
}

}  // namespace tessvane::track
