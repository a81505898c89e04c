#pragma once

// The two save files as MS-NRBF, byte-compatible with what the .NET binary formatter
// writes for these classes.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "src/progression/PlayerData.h"
#include "src/progression/PlayerSettings.h"
#include "src/progression/nrbf/NrbfTypes.h"

namespace tessvane::progression {

inline constexpr std::string_view kSaveLibraryName =
    "Tessvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kPlayerDataClassName = "_TheGame.Scripts.PlayerData";
inline constexpr std::string_view kPlayerSettingsClassName = "_TheGame.Scripts.PlayerSettings";

// A save is a few hundred bytes; anything far larger is not one of ours and is refused
// before it is read.
inline constexpr std::size_t kMaxSaveFileBytes = 64 * 1024;

nrbf::Graph ToGraph(const PlayerData& data);
nrbf::Graph ToGraph(const PlayerSettings& settings);

// Encoding fails only for a text that is not valid UTF-8.
nrbf::Result<std::vector<std::uint8_t>> EncodePlayerData(const PlayerData& data);
nrbf::Result<std::vector<std::uint8_t>> EncodePlayerSettings(const PlayerSettings& settings);

// Members are matched by name; each must be present with its exact type, and the root
// must be of the expected class. Members the class does not know are ignored. More than
// `kMaxSaveFileBytes` is refused unread.
nrbf::Result<PlayerData> DecodePlayerData(std::span<const std::uint8_t> bytes);
nrbf::Result<PlayerSettings> DecodePlayerSettings(std::span<const std::uint8_t> bytes);

// How `FileLoader<T>` turns a record into file bytes and back.
template <class T>
struct SaveFormat;

template <>
struct SaveFormat<PlayerData> {
    static nrbf::Result<std::vector<std::uint8_t>> Encode(const PlayerData& data) {
        return EncodePlayerData(data);
    }
    static nrbf::Result<PlayerData> Decode(std::span<const std::uint8_t> bytes) {
        return DecodePlayerData(bytes);
    }
};

template <>
struct SaveFormat<PlayerSettings> {
    static nrbf::Result<std::vector<std::uint8_t>> Encode(const PlayerSettings& settings) {
        return EncodePlayerSettings(settings);
    }
    static nrbf::Result<PlayerSettings> Decode(std::span<const std::uint8_t> bytes) {
        return DecodePlayerSettings(bytes);
    }
};

}  // namespace tessvane::progression
