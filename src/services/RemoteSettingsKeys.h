#pragma once

namespace tessvane::services {

// Keys of the remote switches; the server side uses the same texts.
struct RemoteSettingsKeys {
    static constexpr const char* BackgroundEnabled = "background_enabled";
    static constexpr const char* BackgroundStaticBatchEnabled = "background_static_batch_enabled";
    static constexpr const char* BackgroundBakeMeshesEnabled = "background_bake_meshes_enabled";
};

}  // namespace tessvane::services
