#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "src/services/PlayerRecords.h"
#include "src/services/analytics/EventsSender.h"
#include "src/services/analytics/Properties.h"

namespace tessvane::services {

// The game's analytics: one operation per gameplay moment, holding every event name,
// parameter key and value. Each event first refreshes the user properties from the saved
// records, then goes to both analytics services (the product service first, the engine's
// second); development builds also log it as an "Event sent: ..." line. What it holds is
// the engine's (engine::Services): a new engine starts uninitialised.
class Metrics {
  public:
    using Properties = analytics::Properties;

    static inline const std::string TESTING_VERSION_PROPERTY = "testing_version";
    static inline const std::string ACCUMULATED_SCORE_PROPERTY = "accumulated_score";
    static inline const std::string SHOT_POWER_PROPERTY = "shot_power";
    static inline const std::string SHOT_SPEED__PROPERTY = "shot_speed";
    static inline const std::string DEATHS_COUNT_PROPERTY = "deaths_count";
    static inline const std::string GRAPHICS_QUALITY_PROPERTY = "graphics_quality";
    static inline const std::string OBSTACLE_PROPERTY = "obstacle";
    static inline const std::string SCORE_PROPERTY = "score";
    static inline const std::string TIME_PROPERTY = "time";
    static inline const std::string PLAYER_DESTROYED_EVENT = "game_player_destroyed";
    static inline const std::string GAME_PLAY_EVENT = "game_play_again";
    static inline const std::string GAME_START_EVENT = "game_start";
    static inline const std::string GAME_OVER_EVENT = "game_over";

    // Where the product service's API key comes from: configuration, never the code.
    static constexpr const char* API_KEY_VARIABLE = "TESSVANE_ANALYTICS_KEY";

    // Once, at start-up; later calls are ignored. Events before it are dropped (logged).
    // `records`: a scene object's, held weakly (null: a new player's figures).
    static void Initialize(PlayerRecords* records, std::string appVersion, bool isDevBuild);
    static bool IsInitialized();

    static void StartGame();
    // `gameTime`: whole seconds of game time since the run started.
    static void GameOver(int score, int gameTime);
    static void PlayerDestroyed(const std::string& obstacleIdentifier);
    static void PlayAgain();
    static void PresentSecondChance();
    static void UseSecondChance();
    static void SecondChanceTimeUp();
    static void SecondChanceRejected();
    static void PresentDoubleScore();
    static void UseDoubleScore();
    static void ShowedAdForSecondChance();
    static void ShowedAdToDuplicateScore();
    // Levels after the purchase, and the runs since the previous one.
    static void UpgradeShotPowerLevel(int powerLevel, int speedLevel, int deaths);
    static void UpgradeShotSpeedLevel(int powerLevel, int speedLevel, int deaths);
    // `referral`: the quality referral's value (0 settings, 1 automatic, 2 HDR fallback).
    static void SetQuality(int qualityTier, int referral);
    static std::string MapQualityReferral(int referral);

    // Both services hand what they batched to their files now: at the end of a run and
    // on quit (they also do every few seconds on their own).
    static void Flush();
    // The provider both services hang on; null before Initialize.
    static analytics::AnalyticsEventsProvider* EventsSender();

  private:
    static void SendEvent(const std::string& eventKey, const Properties* parameters);
    static void Send(const std::string& eventKey, const Properties& parameters) {
        SendEvent(eventKey, &parameters);
    }
    static Properties SecondChanceEvent(std::string_view action);
    static Properties DoubleScoreEvent(std::string_view action);
    static Properties ShowedRewardedVideo(std::string_view placement);
    static Properties PlayerUpgrade(const std::string& statName, int powerLevel, int speedLevel,
                                    int deaths);
    static Properties UserProperties();
};

}  // namespace tessvane::services
