#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/progression/PlayerData.h"

namespace tessvane::progression {

// The progress record as the cloud keeps it: one compact JSON object under
// `kPlayerDataCloudKey`, members in field order, e.g.
// {"AccumulatedScore":120,"ShotPowerLevel":2,"ShotSpeedLevel":1,"HighScore":540,"DeathsCount":17}
class PlayerDataDTO {
  public:
    std::int32_t AccumulatedScore = 0;
    std::int32_t ShotPowerLevel = 0;
    std::int32_t ShotSpeedLevel = 0;
    std::int32_t HighScore = 0;
    std::int32_t DeathsCount = 0;

    PlayerDataDTO() = default;
    explicit PlayerDataDTO(const PlayerData& data);

    PlayerData ToPlayerData() const;
    std::string ToJson() const;

    // Nothing for an empty text, JSON null, text that is not JSON or JSON that is not
    // an object: each means there is no usable cloud copy. A member that is missing,
    // not an integer or outside 32 bits reads as 0.
    static std::optional<PlayerDataDTO> FromJson(std::string_view text);

    bool operator==(const PlayerDataDTO&) const = default;
};

inline constexpr std::string_view kPlayerDataCloudKey = "game/save";

// The cloud text (absent when the key has no value) as a record, or nothing when it
// holds no usable copy. Unusable JSON is logged as a warning; absence is not.
std::optional<PlayerData> DeserializePlayerData(const std::optional<std::string>& serializedData);

}  // namespace tessvane::progression
