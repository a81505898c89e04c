// Remote settings: the file as the game starts, then the file as it changed while the
// game runs, joined by the part separator. Every key read as every type takes a value
// or its default, never crashes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/platform/RemoteSettings.h"
#include "fuzz/FuzzSupport.h"
#include "src/services/RemoteConfiguration.h"

namespace {

using namespace tessvane;

const std::string kFile = "/remote.json";

// The keys the file names, as far as it is an object, and one it does not.
std::vector<std::string> KeysOf(const std::string& text) {
    std::vector<std::string> keys{"absent"};
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            keys.push_back(it.key());
    }
    return keys;
}

void ReadEverything(const engine::RemoteSettings& settings, const std::string& text) {
    for (const std::string& key : KeysOf(text)) {
        (void)settings.HasKey(key);
        (void)settings.GetBool(key, true);
        (void)settings.GetInt(key, 7);
        (void)settings.GetFloat(key, 0.5f);
        (void)settings.GetString(key, "default");
    }
    services::RemoteConfiguration::HandleRemoteUpdate();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitParts(data, size, 2);
    engine::MemoryFileSystem files;
    files.WriteTextAtomic(kFile, parts[0]);
    engine::FileSystem::Set(&files);
    {
        // The settings and the switches read from them end with it.
        engine::Engine world;
        auto settings = std::make_shared<engine::JsonFileRemoteSettings>(kFile);
        engine::RemoteSettings::Set(settings);
        ReadEverything(*settings, parts[0]);
        files.WriteTextAtomic(kFile, parts[1]);
        settings->Poll();
        ReadEverything(*settings, parts[1]);
    }
    engine::FileSystem::Set(nullptr);
    return 0;
}
