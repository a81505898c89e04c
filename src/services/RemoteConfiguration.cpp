#include "src/services/RemoteConfiguration.h"

#include <memory>

#include "engine/core/Connection.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/RemoteSettings.h"
#include "src/services/RemoteSettingsKeys.h"

namespace tessvane::services {

namespace {

struct Switches {
    bool backgroundEnabled = false;
    bool backgroundStaticBatchEnabled = false;
    bool backgroundBakeMeshesEnabled = false;
    // Ends with the engine's switches, so a refresh never writes into ones that are gone.
    engine::ScopedConnection subscription;
    // Held weakly: a service freed and another made in its place must read as new.
    std::weak_ptr<engine::RemoteSettings> subscribedTo;
};

Switches& Current() {
    return engine::Engine::CurrentServices().Get<Switches>();
}

void Read(Switches& switches, const engine::RemoteSettings& rs) {
    engine::Log::Info("Remote Settings Update");
    switches.backgroundEnabled = rs.GetBool(RemoteSettingsKeys::BackgroundEnabled, true);
    switches.backgroundStaticBatchEnabled =
        rs.GetBool(RemoteSettingsKeys::BackgroundStaticBatchEnabled, false);
    switches.backgroundBakeMeshesEnabled =
        rs.GetBool(RemoteSettingsKeys::BackgroundBakeMeshesEnabled, true);
}

}  // namespace

void RemoteConfiguration::Initialize() {
    Switches& switches = Current();
    const std::shared_ptr<engine::RemoteSettings> rs = engine::RemoteSettings::Shared();
    // "Main" loads once per run: subscribe once per service, not once per start-up.
    if (switches.subscribedTo.lock() != rs) {
        // The service raising its own event is alive; the switches outlive the link.
        switches.subscription =
            rs->Updated.Add([&switches, settings = rs.get()] { Read(switches, *settings); });
        switches.subscribedTo = rs;
    }
    Read(switches, *rs);
}

void RemoteConfiguration::HandleRemoteUpdate() {
    Read(Current(), engine::RemoteSettings::Get());
}

bool RemoteConfiguration::BackgroundEnabled() {
    return Current().backgroundEnabled;
}
bool RemoteConfiguration::BackgroundStaticBatchEnabled() {
    return Current().backgroundStaticBatchEnabled;
}
bool RemoteConfiguration::BackgroundBakeMeshesEnabled() {
    return Current().backgroundBakeMeshesEnabled;
}

}  // namespace tessvane::services
