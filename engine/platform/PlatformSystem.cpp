/*
 * Drives two timers from the frame update: one flushes both analytics services, the other polls
 * the cloud store, remote settings and URL opener. The flush comes first because the poll timer
 * returns early on most frames.
 */
#include "engine/platform/PlatformSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

void PlatformSystem::OnUpdate() {
    const float dt = Time::unscaledDeltaTime();
    sinceLastFlush_ += dt;
    const bool focused = Application::isFocused();
    // True only on the frame where focus goes, so staying in the background does not flush every
    // frame.
    const bool focusLost = wasFocused_ && !focused;
    wasFocused_ = focused;
    // Frame deltas that add up to the interval count as reaching it.
    if (sinceLastFlush_ + 1e-4f >= analyticsFlushInterval || focusLost) {
        sinceLastFlush_ = 0;
        ProductAnalyticsClient::FlushInstalled();
        AnalyticsService::FlushInstalled();
    }
    sinceLastPoll_ += dt;
    if (sinceLastPoll_ < pollInterval)
        return;
    sinceLastPoll_ = 0;
    CloudKeyValueStore::Get().Poll();
    RemoteSettings::Get().Poll();
    UrlOpener::Get().Poll();
}

void InstallPlatform(Engine& engine) {
    // Repeated calls keep the one system already there.
    if (!engine.GetSystem<PlatformSystem>())
        engine.AddSystem<PlatformSystem>();
}

}  // namespace engine
