#include "src/services/RemoteConfiguration.h"

#include "engine/core/Log.h"
#include "engine/platform/RemoteSettings.h"
#include "src/services/RemoteSettingsKeys.h"

namespace tessvane::services {

void RemoteConfiguration::Initialize() {
    const std::shared_ptr<engine::RemoteSettings> rs = engine::RemoteSettings::Shared();
    // "Main" loads once per run: subscribe once per service, not once per start-up.
    const std::shared_ptr<engine::RemoteSettings> old = subscribedTo.lock();
    if (old != rs) {
        subscription.Disconnect();
        subscription = rs->Updated.Add([] { HandleRemoteUpdate(); });
        subscribedTo = rs;
    }
    HandleRemoteUpdate();
}

void RemoteConfiguration::HandleRemoteUpdate() {
    engine::Log::Info("Remote Settings Update");
    auto& rs = engine::RemoteSettings::Get();
    backgroundEnabled = rs.GetBool(RemoteSettingsKeys::BackgroundEnabled, true);
    backgroundStaticBatchEnabled =
        rs.GetBool(RemoteSettingsKeys::BackgroundStaticBatchEnabled, false);
    backgroundBakeMeshesEnabled = rs.GetBool(RemoteSettingsKeys::BackgroundBakeMeshesEnabled, true);
}

}  // namespace tessvane::services
