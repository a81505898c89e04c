/*
 * Converts the progress record to and from the JSON text kept in the cloud. Writing copies a
 * PlayerData into the DTO and dumps its fields. Reading goes through Parse, which fills a DTO and
 * says whether the text held an object, held nothing or was unusable. FromJson folds the last two
 * into an empty result, while DeserializePlayerData logs a warning for unusable text.
 */
#include "src/progression/PlayerDataDTO.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace tessvane::progression {

namespace {

// A JSON library counts unsigned numbers as integers too, so the unsigned test must come first:
// 18446744073709551615 read as a signed 64-bit value would wrap to -1 and pass the range check
// below. Here it gives 0.
std::int32_t IntMember(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end())
        return 0;
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                   ? static_cast<std::int32_t>(v)
                   : 0;
    }
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        return v >= std::numeric_limits<std::int32_t>::min() &&
                       v <= std::numeric_limits<std::int32_t>::max()
                   ? static_cast<std::int32_t>(v)
                   : 0;
    }
    return 0;
}

// Nothing and Unusable both yield no record, but only Unusable is worth a warning.
enum class Parsed { Object, Nothing, Unusable };

}  // namespace

PlayerDataDTO::PlayerDataDTO(const PlayerData& d)
    : AccumulatedScore(d.AccumulatedScore),
      ShotPowerLevel(d.ShotPowerLevel),
      ShotSpeedLevel(d.ShotSpeedLevel),
      HighScore(d.HighScore),
      DeathsCount(d.DeathsCount) {}

PlayerData PlayerDataDTO::ToPlayerData() const {
    return PlayerData(AccumulatedScore, ShotPowerLevel, ShotSpeedLevel, HighScore, DeathsCount);
}

// The ordered JSON type keeps members in the order assigned here; the plain one would sort them by
// name.
std::string PlayerDataDTO::ToJson() const {
    nlohmann::ordered_json j;
    j["AccumulatedScore"] = AccumulatedScore;
    j["ShotPowerLevel"] = ShotPowerLevel;
    j["ShotSpeedLevel"] = ShotSpeedLevel;
    j["HighScore"] = HighScore;
    j["DeathsCount"] = DeathsCount;
    return j.dump();
}

namespace {
// Writes to `out` only once the text is known to be an object.
Parsed Parse(std::string_view text, PlayerDataDTO& out) {
    if (text.empty())
        return Parsed::Nothing;
    // No exceptions: a malformed value comes back as `discarded`.
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded())
        return Parsed::Unusable;
    if (j.is_null())
        return Parsed::Nothing;
    // Looking up a member in an array finds nothing, so without this test `[]` would pass as a
    // record of zeros.
    if (!j.is_object())
        return Parsed::Unusable;
    out.AccumulatedScore = IntMember(j, "AccumulatedScore");
    out.ShotPowerLevel = IntMember(j, "ShotPowerLevel");
    out.ShotSpeedLevel = IntMember(j, "ShotSpeedLevel");
    out.HighScore = IntMember(j, "HighScore");
    out.DeathsCount = IntMember(j, "DeathsCount");
    return Parsed::Object;
}
}  // namespace

std::optional<PlayerDataDTO> PlayerDataDTO::FromJson(std::string_view text) {
    PlayerDataDTO dto;
    if (Parse(text, dto) != Parsed::Object)
        return std::nullopt;
    return dto;
}

std::optional<PlayerData> DeserializePlayerData(const std::optional<std::string>& serializedData) {
    if (!serializedData)
        return std::nullopt;
    PlayerDataDTO dto;
    switch (Parse(*serializedData, dto)) {
        case Parsed::Object:
            return dto.ToPlayerData();
        case Parsed::Nothing:
            return std::nullopt;
        case Parsed::Unusable:
            engine::Log::Warning(
                "The cloud copy of the progress is not a JSON object; using the local copy");
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tessvane::progression
