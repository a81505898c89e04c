/*
 * Hands out the options by reference from the current engine's services.
 */
#include "src/flow/LaunchOptions.h"

#include "engine/core/Engine.h"

namespace tessvane::flow {

LaunchOptions& LaunchOptions::Current() {
    return engine::Engine::CurrentServices().Get<LaunchOptions>();
}

}  // namespace tessvane::flow
