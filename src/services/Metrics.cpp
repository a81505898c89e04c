/*
 * Turns gameplay moments into named analytics events with parameters. The public operations build
 * their Properties and funnel into SendEvent, the one place that checks for initialisation, pushes
 * the user properties, passes the event on and writes the development log. The class has no
 * instances: the sender, version and flags sit in a MetricsState in the current engine's service
 * container, which Initialize fills. Player figures are read afresh from the records for each
 * event, so nothing here caches them.
 */
#include "src/services/Metrics.h"

#include <cstdlib>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "src/services/analytics/EngineAnalytics.h"
#include "src/services/analytics/ExternalAnalytics.h"

namespace tessvane::services {

namespace {

// What the facade keeps, once per engine. The records are held weakly: they may go away
// (a test's, or at shut-down) while the facade stays; their object tells.
struct MetricsState {
    // Valid only while recordsOwner still refers to a live object, so read it through
    // playerRecords() and not directly.
    PlayerRecords* records = nullptr;
    engine::Ref<engine::Object> recordsOwner;
    std::unique_ptr<analytics::EventsSender> eventsSender;
    std::string applicationVersion;
    bool developmentBuild = false;
    bool initialized = false;

    const PlayerRecords* playerRecords() const { return recordsOwner ? records : nullptr; }
};

MetricsState& state() {
    return engine::Engine::CurrentServices().Get<MetricsState>();
}

std::string Text(const Metrics::Properties::Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // Without its own branch a bool would not be turned into words; the last branch takes
            // what is already text.
            if constexpr (std::is_same_v<T, bool>)
                return x ? "True" : "False";
            else if constexpr (std::is_same_v<T, int>)
                return std::to_string(x);
            else
                return x;
        },
        v);
}

// Configuration of the machine the game runs on; the local client checks its form.
std::string ApiKey() {
    // getenv returns null for an unset variable, and building a std::string from null is
    // undefined, so an unset key becomes an empty string.
    const char* key = std::getenv(Metrics::API_KEY_VARIABLE);
    return key ? std::string(key) : std::string();
}

}  // namespace

void Metrics::Initialize(PlayerRecords* records, std::string appVersion, bool isDevBuild) {
    MetricsState& s = state();
    if (s.initialized)
        return;
    s.records = records;
    // The interface itself cannot be tracked, so the cast finds the engine object behind it.
    // Records that are no engine::Object leave the owner null, and the figures are then a new
    // player's, just as for null records.
    s.recordsOwner = dynamic_cast<engine::Object*>(records);
    s.applicationVersion = std::move(appVersion);
    s.developmentBuild = isDevBuild;
    s.eventsSender = analytics::EventsSender::With(
        {std::make_shared<analytics::ExternalAnalytics>(ApiKey()),
         std::make_shared<analytics::EngineAnalytics>(s.applicationVersion)});
    // Set last: if building a service throws, the facade still counts as uninitialised, SendEvent
    // does not touch the missing sender, and a later Initialize can try again.
    s.initialized = true;
}

bool Metrics::IsInitialized() {
    return state().initialized;
}

// The engine's state keeps ownership; callers borrow the pointer and must not delete it or hold it
// past the engine.
analytics::AnalyticsEventsProvider* Metrics::EventsSender() {
    return state().eventsSender.get();
}

void Metrics::Flush() {
    // Before Initialize there is no sender, and flushing does nothing.
    if (const auto& sender = state().eventsSender)
        sender->Flush();
}

Metrics::Properties Metrics::UserProperties() {
    const MetricsState& s = state();
    const PlayerRecords* records = s.playerRecords();
    // Takes one snapshot by value, so the properties below all describe the same moment. Without
    // live records the defaults apply, such as -1 for the graphics quality.
    const PlayerRecords::Figures figures =
        records ? records->RecordFigures() : PlayerRecords::Figures();
    Properties p;
    p.Add(TESTING_VERSION_PROPERTY, s.developmentBuild)
        .Add(ACCUMULATED_SCORE_PROPERTY, figures.accumulatedScore)
        .Add(SHOT_POWER_PROPERTY, figures.shotPowerLevel)
        .Add(SHOT_SPEED__PROPERTY, figures.shotSpeedLevel)
        .Add(DEATHS_COUNT_PROPERTY, figures.deathsCount)
        .Add(GRAPHICS_QUALITY_PROPERTY, figures.graphicsQuality);
    return p;
}

// Null parameters mean an event without any; the pointer is only borrowed for the call.
void Metrics::SendEvent(const std::string& eventKey, const Properties* parameters) {
    MetricsState& s = state();
    if (!s.initialized) {
        engine::Log::Warning("Metrics: '" + eventKey + "' sent before Initialize; dropped");
        return;
    }
    // Both services hear the current properties before the event.
    s.eventsSender->SetUserProperties(UserProperties());
    s.eventsSender->SendEvent(eventKey, parameters);
    if (s.developmentBuild) {
        std::string line = "Event sent: '" + eventKey + "'";
        if (parameters) {
            line += ", parameters: ";
            bool first = true;
            for (const auto& [key, value] : *parameters) {
                if (!first)
                    line += ", ";
                first = false;
                // Each entry ends in a space and the separator comes before the next one, so a
                // score of 120 followed by a time of 45 reads "'score'=120 , 'time'=45 ".
                line += "'" + key + "'=" + Text(value) + " ";
            }
        }
        engine::Log::Info(line);
    }
}

void Metrics::StartGame() {
    SendEvent(GAME_START_EVENT, nullptr);
}

void Metrics::GameOver(int score, int gameTime) {
    const Properties p = Properties().Add(SCORE_PROPERTY, score).Add(TIME_PROPERTY, gameTime);
    SendEvent(GAME_OVER_EVENT, &p);
}

void Metrics::PlayerDestroyed(const std::string& obstacleIdentifier) {
    const Properties p = Properties().Add(OBSTACLE_PROPERTY, obstacleIdentifier);
    SendEvent(PLAYER_DESTROYED_EVENT, &p);
}

void Metrics::PlayAgain() {
    SendEvent(GAME_PLAY_EVENT, nullptr);
}

// The four second-chance moments share one event name and differ only in this action value:
// presented, used, timed_up or skipped.
Metrics::Properties Metrics::SecondChanceEvent(std::string_view action) {
    return Properties().Add("action", std::string(action));
}
Metrics::Properties Metrics::DoubleScoreEvent(std::string_view action) {
    return Properties().Add("action", std::string(action));
}
// These placement values are the analytics' own words, not the ad network's placement ids in
// AdsFactory.
Metrics::Properties Metrics::ShowedRewardedVideo(std::string_view placement) {
    return Properties().Add("placement", std::string(placement));
}

void Metrics::PresentSecondChance() {
    Send("game_second_chance", SecondChanceEvent("presented"));
}
void Metrics::UseSecondChance() {
    Send("game_second_chance", SecondChanceEvent("used"));
}
void Metrics::SecondChanceTimeUp() {
    Send("game_second_chance", SecondChanceEvent("timed_up"));
}
void Metrics::SecondChanceRejected() {
    Send("game_second_chance", SecondChanceEvent("skipped"));
}
void Metrics::PresentDoubleScore() {
    Send("game_double_score", DoubleScoreEvent("presented"));
}
void Metrics::UseDoubleScore() {
    Send("game_double_score", DoubleScoreEvent("used"));
}
void Metrics::ShowedAdForSecondChance() {
    Send("ads_rewarded_video", ShowedRewardedVideo("second_chance"));
}
void Metrics::ShowedAdToDuplicateScore() {
    Send("ads_rewarded_video", ShowedRewardedVideo("double_score"));
}

// Shared by both upgrade events. The total is derived here, so power level 3 and speed level 2
// send total_level 5. The attribute value reuses a user property's key, so renaming
// SHOT_POWER_PROPERTY or SHOT_SPEED__PROPERTY changes this event's values too.
Metrics::Properties Metrics::PlayerUpgrade(const std::string& statName, int powerLevel,
                                           int speedLevel, int deaths) {
    Properties p;
    p.Add("total_level", powerLevel + speedLevel)
        .Add("power_level", powerLevel)
        .Add("speed_level", speedLevel)
        .Add("attribute", statName)
        .Add(DEATHS_COUNT_PROPERTY, deaths);
    return p;
}

void Metrics::UpgradeShotPowerLevel(int powerLevel, int speedLevel, int deaths) {
    Send("player_upgrade", PlayerUpgrade(SHOT_POWER_PROPERTY, powerLevel, speedLevel, deaths));
}

void Metrics::UpgradeShotSpeedLevel(int powerLevel, int speedLevel, int deaths) {
    Send("player_upgrade", PlayerUpgrade(SHOT_SPEED__PROPERTY, powerLevel, speedLevel, deaths));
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
            // An unknown referral is sent as its number in text, 7 as "7", so the parameter stays
            // a string in every case.
            return std::to_string(referral);
    }
}

void Metrics::SetQuality(int qualityTier, int referral) {
    Send("game_quality",
         Properties().Add("tier", qualityTier).Add("referral", MapQualityReferral(referral)));
}

}  // namespace tessvane::services
