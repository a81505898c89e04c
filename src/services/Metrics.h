#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessvane::progression {
class DataPersistence;
}

namespace tessvane::services {

// The game's analytics: one operation per gameplay moment, holding every event name,
// parameter key and value. Each event first refreshes the player's properties from the
// saved records. For now events stay in memory (the most recent kMaxKeptEvents) and, in
// development builds, go to the log as "Event sent: ..." lines; the analytics services
// come later behind the same operations.
class Metrics {
  public:
    using Value = std::variant<int, bool, std::string>;
    // In the order added.
    using Properties = std::vector<std::pair<std::string, Value>>;

    struct SentEvent {
        std::string key;
        std::optional<Properties> parameters;
        Properties userProperties;
    };

    static constexpr std::size_t kMaxKeptEvents = 1000;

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

    // Once, at start-up; later calls are ignored. Events before it are dropped (logged).
    static void Initialize(progression::DataPersistence* persistence, std::string appVersion,
                           bool isDevBuild);
    static bool IsInitialized() { return initialized; }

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

    // What was sent, oldest first.
    static const std::deque<SentEvent>& SentEvents() { return sentEvents; }
    // Back to the uninitialised state with nothing sent (tests).
    static void Reset();

  private:
    static void SendEvent(const std::string& eventKey, std::optional<Properties> parameters);
    static Properties SecondChanceEvent(std::string_view action);
    static Properties DoubleScoreEvent(std::string_view action);
    static Properties ShowedRewardedVideo(std::string_view placement);
    static Properties PlayerUpgrade(const std::string& statName, int powerLevel, int speedLevel,
                                    int deaths);
    static Properties UserProperties();

    static inline std::string applicationVersion;
    static inline bool developmentBuild = false;
    static inline bool initialized = false;
    static inline std::deque<SentEvent> sentEvents;
};

}  // namespace tessvane::services
