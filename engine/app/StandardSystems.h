#pragma once

#include "engine/core/Engine.h"

namespace engine {

// The systems every game frame needs, in frame order: input first, streams before
// physics in each fixed step, tweens before late update, animators, outside services, UI.
// Drawing and sound are the runner's (they need a device); tests call this alone.
void InstallStandardSystems(Engine& engine);

}  // namespace engine
