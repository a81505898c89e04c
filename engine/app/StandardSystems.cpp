/*
 * Passes one engine through the module installers in turn; the sequence of calls carries the frame
 * order the header promises, so place a new system where it must run.
 */
#include "engine/app/StandardSystems.h"

#include "engine/anim/AnimSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/rx/RxSystem.h"
#include "engine/tweening/TweenSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void InstallStandardSystems(Engine& engine) {
    InstallInput(engine);
    rx::Install(engine);
    InstallPhysics(engine);
    InstallTweening(engine);
    InstallAnim(engine);
    InstallPlatform(engine);
    InstallUi(engine);
}

}  // namespace engine
