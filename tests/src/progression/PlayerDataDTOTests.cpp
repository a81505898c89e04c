/*
 * Checks the JSON text that carries PlayerData to and from the cloud. Encoding goes through
 * ToJson; decoding is tried both through FromJson and through DeserializePlayerData, which takes
 * an optional text and must reach the same verdict. Text that is no JSON object gives nullopt,
 * while an object gives a record even when its fields are missing or bad.
 */
#include "src/progression/PlayerDataDTO.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace tessvane::progression {
namespace {

TEST(PlayerDataDTO, WritesCompactJsonInFieldOrder) {
    const PlayerDataDTO dto(PlayerData(120, 2, 1, 540, 17));
    EXPECT_EQ(
        dto.ToJson(),
        R"({"AccumulatedScore":120,"ShotPowerLevel":2,"ShotSpeedLevel":1,"HighScore":540,"DeathsCount":17})");
    // The extremes of int must come out digit for digit, with no wrap and no floating-point form.
    EXPECT_EQ(
        PlayerDataDTO(PlayerData(-1, 0, 0, INT_MAX, INT_MIN)).ToJson(),
        R"({"AccumulatedScore":-1,"ShotPowerLevel":0,"ShotSpeedLevel":0,"HighScore":2147483647,"DeathsCount":-2147483648})");
}

TEST(PlayerDataDTO, RoundTripsThroughJson) {
    const PlayerData d(500, 3, 4, 1200, -6);
    auto back = PlayerDataDTO::FromJson(PlayerDataDTO(d).ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToPlayerData(), d);
}

// An expected nullopt means the text is no copy; PlayerData() means a copy full of zeros, as for
// {}.
struct JsonCase {
    const char* text;
    std::optional<PlayerData> expected;
};

TEST(PlayerDataDTO, ReadsWhatTheCloudMayHold) {
    // Out-of-range numbers become 0 rather than being clamped: 2147483648 is INT_MAX + 1 and reads
    // as 0, while 2147483647 is kept. 2.0 does not count as an integer.
    const JsonCase cases[] = {
        // no usable copy
        {"", std::nullopt},
        {"null", std::nullopt},
        {"not json", std::nullopt},
        {R"({"AccumulatedScore":1)", std::nullopt},
        {" ", std::nullopt},
        {"[1,2,3]", std::nullopt},
        {"42", std::nullopt},
        {R"("{\"HighScore\":5}")", std::nullopt},
        {"true", std::nullopt},
        // objects: what is missing or not a 32-bit integer is 0
        {"{}", PlayerData()},
        {R"({"HighScore":540})", PlayerData(0, 0, 0, 540, 0)},
        {R"({"DeathsCount":17,"AccumulatedScore":-3})", PlayerData(-3, 0, 0, 0, 17)},
        {R"({"AccumulatedScore":"120","ShotPowerLevel":2.5,"ShotSpeedLevel":true,)"
         R"("HighScore":null,"DeathsCount":{"n":1}})",
         PlayerData()},
        {R"({"AccumulatedScore":[1],"ShotPowerLevel":2,"HighScore":2.0})",
         PlayerData(0, 2, 0, 0, 0)},
        {R"({"AccumulatedScore":2147483648,"ShotPowerLevel":-2147483649,)"
         R"("ShotSpeedLevel":18446744073709551615,"HighScore":2147483647,"DeathsCount":-2147483648})",
         PlayerData(0, 0, 0, INT_MAX, INT_MIN)},
        {R"({"AccumulatedScore":1,"Unknown":"x","ShotSpeedLevel":3})", PlayerData(1, 0, 3, 0, 0)},
        {" {\"HighScore\" : 9}\n", PlayerData(0, 0, 0, 9, 0)},
    };
    for (const JsonCase& c : cases) {
        auto dto = PlayerDataDTO::FromJson(c.text);
        // Stops here on a mismatch, so c.expected is known to hold a value wherever dto does.
        ASSERT_EQ(dto.has_value(), c.expected.has_value()) << c.text;
        if (dto) {
            EXPECT_EQ(dto->ToPlayerData(), *c.expected) << c.text;
        }
        EXPECT_EQ(DeserializePlayerData(std::string(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(DeserializePlayerData(std::nullopt), std::nullopt);
}

TEST(PlayerDataDTO, WarnsOnlyAboutUnusableCloudText) {
    std::vector<std::string> lines;
    // The sink refers to the local lines, so it has to be replaced before the test returns; the
    // check in between is an EXPECT, which does not return early.
    engine::Log::SetSink(
        [&lines](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    DeserializePlayerData(std::nullopt);
    DeserializePlayerData(std::string());
    DeserializePlayerData(std::string("null"));
    DeserializePlayerData(std::string(R"({"HighScore":1})"));
    // Absent, empty and null texts give no copy either, yet they stay silent.
    EXPECT_TRUE(lines.empty());
    DeserializePlayerData(std::string("{oops"));
    DeserializePlayerData(std::string("[]"));
    engine::Log::SetSink({});
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace tessvane::progression
