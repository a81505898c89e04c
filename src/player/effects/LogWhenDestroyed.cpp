/*
 * Writes one info line with the object's name from the OnDestroy callback.
 */
#include "src/player/effects/LogWhenDestroyed.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace tessvane::player {

void LogWhenDestroyed::OnDestroy() {
    engine::Log::Info("Me estan destruyendo =( " + gameObject().name());
}

}  // namespace tessvane::player
