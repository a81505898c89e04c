#include "src/services/RemoteConfiguration.h"

#include "engine/core/Log.h"
#include "engine/platform/RemoteSettings.h"
#include "src/services/RemoteSettingsKeys.h"

namespace tessvane::services {

void RemoteConfiguration::Initialize() {
    auto& rs = engine::RemoteSettings::Get();
    // "Main" loads once per run: subscribe once per service, not once per start-up.
    if (subscribedTo != &rs) {
        subscription = rs.Updated.Add([] { HandleRemoteUpdate(); });
        subscribedTo = &rs;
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
