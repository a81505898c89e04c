#pragma once

namespace tessvane::services {

// The remote switches, read at start-up and again on every refresh of the service. They
// and the subscription are the current engine's: a new engine reads its own settings.
class RemoteConfiguration {
  public:
    static void Initialize();
    static void HandleRemoteUpdate();

    static bool BackgroundEnabled();
    static bool BackgroundStaticBatchEnabled();
    static bool BackgroundBakeMeshesEnabled();
};

}  // namespace tessvane::services
