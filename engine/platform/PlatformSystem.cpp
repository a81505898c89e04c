#include "engine/platform/PlatformSystem.h"

#include "engine/core/Time.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

void PlatformSystem::OnUpdate() {
    sinceLastPoll_ += Time::unscaledDeltaTime();
    if (sinceLastPoll_ < pollInterval)
        return;
    sinceLastPoll_ = 0;
    CloudKeyValueStore::Get().Poll();
    RemoteSettings::Get().Poll();
    UrlOpener::Get().Poll();
}

void InstallPlatform(Engine& engine) {
    if (!engine.GetSystem<PlatformSystem>())
        engine.AddSystem<PlatformSystem>();
}

}  // namespace engine
