#pragma once

#include "engine/core/Event.h"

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
    static inline engine::EventHandlerId subscription = 0;
    static inline void* subscribedTo = nullptr;
};

}  // namespace tessvane::services
