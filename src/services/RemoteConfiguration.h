#pragma once

#include <memory>

#include "engine/core/Event.h"

namespace engine {
class RemoteSettings;
}

namespace tessvane::services {

// The remote switches, read at start-up and again on every refresh of the service.
class RemoteConfiguration {
  public:
    static void Initialize();
    static void HandleRemoteUpdate();

    static bool BackgroundEnabled() { return backgroundEnabled; }
    static bool BackgroundStaticBatchEnabled() { return backgroundStaticBatchEnabled; }
    static bool BackgroundBakeMeshesEnabled() { return backgroundBakeMeshesEnabled; }

  private:
    static inline bool backgroundEnabled = false;
    static inline bool backgroundStaticBatchEnabled = false;
    static inline bool backgroundBakeMeshesEnabled = false;
    static inline engine::Connection subscription;
    // Held weakly: a service freed and another made in its place must read as new.
    static inline std::weak_ptr<engine::RemoteSettings> subscribedTo;
};

}  // namespace tessvane::services
