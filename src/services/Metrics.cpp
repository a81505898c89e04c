#include "src/services/Metrics.h"

#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "src/progression/DataPersistence.h"

namespace tessvane::services {

namespace {

// Weak: the records may go away (a test's, or at shut-down) while the facade stays.
engine::Ref<progression::DataPersistence>& dataPersistence() {
    static engine::Ref<progression::DataPersistence> ref;
    return ref;
}

std::string Text(const Metrics::Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>)
                return x ? "True" : "False";
            else if constexpr (std::is_same_v<T, int>)
                return std::to_string(x);
            else
                return x;
        },
        v);
}

}  // namespace

void Metrics::Initialize(progression::DataPersistence* persistence, std::string appVersion,
                         bool isDevBuild) {
    if (initialized)
        return;
    dataPersistence() = persistence;
    applicationVersion = std::move(appVersion);
    developmentBuild = isDevBuild;
    initialized = true;
}

void Metrics::Reset() {
    dataPersistence() = nullptr;
    applicationVersion.clear();
    developmentBuild = false;
    initialized = false;
    sentEvents.clear();
}

Metrics::Properties Metrics::UserProperties() {
    const progression::DataPersistence* persistence = dataPersistence().get();
    const progression::PlayerData data =
        persistence ? persistence->Data() : progression::PlayerData();
    const int quality = persistence ? persistence->Settings().GraphicsQuality
                                    : progression::PlayerSettings().GraphicsQuality;
    return {{TESTING_VERSION_PROPERTY, developmentBuild},
            {ACCUMULATED_SCORE_PROPERTY, data.AccumulatedScore},
            {SHOT_POWER_PROPERTY, data.ShotPowerLevel},
            {SHOT_SPEED__PROPERTY, data.ShotSpeedLevel},
            {DEATHS_COUNT_PROPERTY, data.DeathsCount},
            {GRAPHICS_QUALITY_PROPERTY, quality}};
}

void Metrics::SendEvent(const std::string& eventKey, std::optional<Properties> parameters) {
    if (!initialized) {
        engine::Log::Warning("Metrics: '" + eventKey + "' sent before Initialize; dropped");
        return;
    }
    if (developmentBuild) {
        std::string line = "Event sent: '" + eventKey + "'";
        if (parameters) {
            line += ", parameters: ";
            bool first = true;
            for (const auto& [key, value] : *parameters) {
                if (!first)
                    line += ", ";
                first = false;
                line += "'" + key + "'=" + Text(value) + " ";
            }
        }
        engine::Log::Info(line);
    }
    if (sentEvents.size() == kMaxKeptEvents)
        sentEvents.pop_front();
    sentEvents.push_back(SentEvent{eventKey, std::move(parameters), UserProperties()});
}

void Metrics::StartGame() {
    SendEvent(GAME_START_EVENT, std::nullopt);
}

void Metrics::GameOver(int score, int gameTime) {
    SendEvent(GAME_OVER_EVENT, Properties{{SCORE_PROPERTY, score}, {TIME_PROPERTY, gameTime}});
}

void Metrics::PlayerDestroyed(const std::string& obstacleIdentifier) {
    SendEvent(PLAYER_DESTROYED_EVENT, Properties{{OBSTACLE_PROPERTY, obstacleIdentifier}});
}

void Metrics::PlayAgain() {
    SendEvent(GAME_PLAY_EVENT, std::nullopt);
}

Metrics::Properties Metrics::SecondChanceEvent(std::string_view action) {
    return {{"action", std::string(action)}};
}
Metrics::Properties Metrics::DoubleScoreEvent(std::string_view action) {
    return {{"action", std::string(action)}};
}
Metrics::Properties Metrics::ShowedRewardedVideo(std::string_view placement) {
    return {{"placement", std::string(placement)}};
}

void Metrics::PresentSecondChance() {
    SendEvent("game_second_chance", SecondChanceEvent("presented"));
}
void Metrics::UseSecondChance() {
    SendEvent("game_second_chance", SecondChanceEvent("used"));
}
void Metrics::SecondChanceTimeUp() {
    SendEvent("game_second_chance", SecondChanceEvent("timed_up"));
}
void Metrics::SecondChanceRejected() {
    SendEvent("game_second_chance", SecondChanceEvent("skipped"));
}
void Metrics::PresentDoubleScore() {
    SendEvent("game_double_score", DoubleScoreEvent("presented"));
}
void Metrics::UseDoubleScore() {
    SendEvent("game_double_score", DoubleScoreEvent("used"));
}
void Metrics::ShowedAdForSecondChance() {
    SendEvent("ads_rewarded_video", ShowedRewardedVideo("second_chance"));
}
void Metrics::ShowedAdToDuplicateScore() {
    SendEvent("ads_rewarded_video", ShowedRewardedVideo("double_score"));
}

Metrics::Properties Metrics::PlayerUpgrade(const std::string& statName, int powerLevel,
                                           int speedLevel, int deaths) {
    return {{"total_level", powerLevel + speedLevel},
            {"power_level", powerLevel},
            {"speed_level", speedLevel},
            {"attribute", statName},
            {DEATHS_COUNT_PROPERTY, deaths}};
}

void Metrics::UpgradeShotPowerLevel(int powerLevel, int speedLevel, int deaths) {
    SendEvent("player_upgrade", PlayerUpgrade(SHOT_POWER_PROPERTY, powerLevel, speedLevel, deaths));
}

void Metrics::UpgradeShotSpeedLevel(int powerLevel, int speedLevel, int deaths) {
    SendEvent("player_upgrade",
              PlayerUpgrade(SHOT_SPEED__PROPERTY, powerLevel, speedLevel, deaths));
}

std::string Metrics::MapQualityReferral(int referral) {
    switch (referral) {
        case 0:
            return "settings";
        case 1:
            return "auto_configured";
        case 2:
            return "hdr_forced";
        default:
            return std::to_string(referral);
    }
}

void Metrics::SetQuality(int qualityTier, int referral) {
    SendEvent("game_quality",
              Properties{{"tier", qualityTier}, {"referral", MapQualityReferral(referral)}});
}

}  // namespace tessvane::services
