/*
 * Start switches the object off once Game::Enter has cleared the first-run flag.
 */
#include "src/flow/HideAfterFirstRun.h"

#include "engine/core/GameObject.h"
#include "src/flow/Loader.h"

namespace tessvane::flow {

void HideAfterFirstRun::Start() {
    if (!Loader::IsFirstRun())
        gameObject().SetActive(false);
}

}  // namespace tessvane::flow
