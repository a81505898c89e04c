// The cloud copy: the input is the store's file. Its "game/save" text, and the input
// itself taken as that text, must read as a record or as nothing, never crash; a record
// read survives being written and read again, and so do the store's values.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FileSystem.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "fuzz/FuzzSupport.h"
#include "src/progression/PlayerDataDTO.h"

namespace {

using namespace tessvane;
using progression::PlayerDataDTO;

const std::string kStoreFile = "/data/cloud/local.json";
const std::string kKey(progression::kPlayerDataCloudKey);

void CheckRecord(const std::string& text) {
    const auto record = progression::DeserializePlayerData(text);
    const auto dto = PlayerDataDTO::FromJson(text);
    TV_FUZZ_CHECK(record.has_value() == dto.has_value());
    if (!dto)
        return;
    TV_FUZZ_CHECK(dto->ToPlayerData() == *record);
    const auto again = PlayerDataDTO::FromJson(dto->ToJson());
    TV_FUZZ_CHECK(again.has_value() && *again == *dto);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckRecord(input);

    engine::MemoryFileSystem files;
    files.files[kStoreFile] = fuzz::Bytes(input);
    engine::FileSystem::Set(&files);
    {
        engine::LocalCloudKeyValueStore store(kStoreFile);
        store.Initialize();
        if (auto text = store.GetString(kKey))
            CheckRecord(*text);
        // Written back and read by another start, the values are the same.
        std::map<std::string, std::string> values;
        for (const char* key : {"game/save", "other"}) {
            if (auto v = store.GetString(key))
                values[key] = *v;
        }
        store.SetString("other", "x");
        values["other"] = "x";
        store.Synchronize();
        engine::LocalCloudKeyValueStore reread(kStoreFile);
        reread.Initialize();
        for (const auto& [key, value] : values) {
            const auto v = reread.GetString(key);
            TV_FUZZ_CHECK(v.has_value() && *v == value);
        }
    }
    engine::FileSystem::Set(nullptr);
    return 0;
}
