/*
 * Checks the static Metrics facade from a gameplay call to what the two platform services receive.
 * JournalProduct and JournalEngine replace those services and append to one shared Journal, so a
 * test can assert the order across both as well as the content. JournalServices owns the three and
 * installs the fakes in the current engine, which has to happen before Metrics::Initialize. Each
 * event first refreshes the user properties and then goes to the product service and the engine's
 * service, in that order. The last fixture adds real persistence to show that the records are read
 * at each event.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "src/services/Metrics.h"
#include "tests/src/progression/PersistenceFixture.h"
#include "tests/src/services/AnalyticsText.h"
#include "tests/support/TestEngine.h"

using tessvane::services::Metrics;

namespace {

using tessvane::services::testing::Flat;

// Both services write into one journal, so the order across them shows.
struct Journal {
    std::vector<std::string> lines;
};

// Keeps two views of the same calls: journal lines for order across services, and its own lists
// for looking at one event or the latest user properties.
class JournalProduct final : public engine::ProductAnalyticsClient {
  public:
    explicit JournalProduct(Journal& j) : journal(j) {}
    void SetLogging(bool enabled) override { logging = enabled; }
    void Initialize(const std::string& key) override { journal.lines.push_back("init " + key); }
    void LogEvent(const std::string& name, const engine::AnalyticsParameters& p) override {
        journal.lines.push_back("product " + name + " {" + Flat(p) + "}");
        // Name and parameters are pushed together, so events[i] and params[i] belong to the same
        // call.
        events.push_back(name);
        params.push_back(p);
    }
    void SetUserId(const std::string& id) override { journal.lines.push_back("product id " + id); }
    void SetUserProperties(const engine::AnalyticsParameters& p) override {
        journal.lines.push_back("product user {" + Flat(p) + "}");
        // Overwritten by each update, so a test that needs an earlier state has to copy it before
        // the next event.
        userProperties = p;
    }
    void Flush() override { ++flushes; }
    Journal& journal;
    // Starts true so that finding it false proves SetLogging(false) was called.
    bool logging = true;
    std::vector<std::string> events;
    std::vector<engine::AnalyticsParameters> params;
    engine::AnalyticsParameters userProperties;
    int flushes = 0;
};

// This service has no user properties of its own; they arrive as an ordinary custom event named
// "user_properties" and are listed among the events.
class JournalEngine final : public engine::AnalyticsService {
  public:
    explicit JournalEngine(Journal& j) : journal(j) {}
    engine::AnalyticsResult CustomEvent(const std::string& name,
                                        const engine::AnalyticsParameters& p) override {
        journal.lines.push_back("engine " + name + " {" + Flat(p) + "}");
        events.push_back(name);
        params.push_back(p);
        return engine::AnalyticsResult::Ok;
    }
    void Flush() override { ++flushes; }
    Journal& journal;
    std::vector<std::string> events;
    std::vector<engine::AnalyticsParameters> params;
    int flushes = 0;
};

// Journal services for the test's Metrics, installed in the current engine.
struct JournalServices {
    void Install() {
        engine::ProductAnalyticsClient::Set(product);
        engine::AnalyticsService::Set(engineService);
    }
    // Declared before the two fakes, because their initialisers bind references to it.
    Journal journal;
    std::shared_ptr<JournalProduct> product = std::make_shared<JournalProduct>(journal);
    std::shared_ptr<JournalEngine> engineService = std::make_shared<JournalEngine>(journal);
};

class MetricsTest : public ::testing::Test {
  protected:
    MetricsTest() { services.Install(); }
    // Picks the event lines out of the engine's log, so unrelated messages do not disturb an exact
    // comparison.
    std::vector<std::string> EventLines() const {
        std::vector<std::string> out;
        for (const auto& l : t.logs) {
            if (l.find("Event sent") != std::string::npos)
                out.push_back(l);
        }
        return out;
    }
    testing_support::TestEngine t;
    JournalServices services;
};

// One row of the table: the call to make, and the event name and flattened parameters both
// services should get for it.
struct EventCase {
    const char* what;
    std::function<void()> send;
    const char* key;
    const char* parameters;  // "" for none
};

TEST_F(MetricsTest, EveryGameplayMomentReachesBothServices) {
    // Without persistence the records take default values, which is enough here since only the
    // events themselves are compared.
    Metrics::Initialize(nullptr, "1.0.0", true);
    const std::vector<EventCase> cases = {
        {"start", [] { Metrics::StartGame(); }, "game_start", ""},
        {"game over", [] { Metrics::GameOver(120, 35); }, "game_over", "score=120,time=35"},
        {"destroyed", [] { Metrics::PlayerDestroyed("Cube (3)"); }, "game_player_destroyed",
         "obstacle=Cube (3)"},
        {"play again", [] { Metrics::PlayAgain(); }, "game_play_again", ""},
        {"2nd presented", [] { Metrics::PresentSecondChance(); }, "game_second_chance",
         "action=presented"},
        {"2nd used", [] { Metrics::UseSecondChance(); }, "game_second_chance", "action=used"},
        {"2nd timed up", [] { Metrics::SecondChanceTimeUp(); }, "game_second_chance",
         "action=timed_up"},
        {"2nd rejected", [] { Metrics::SecondChanceRejected(); }, "game_second_chance",
         "action=skipped"},
        {"x2 presented", [] { Metrics::PresentDoubleScore(); }, "game_double_score",
         "action=presented"},
        {"x2 used", [] { Metrics::UseDoubleScore(); }, "game_double_score", "action=used"},
        {"ad 2nd", [] { Metrics::ShowedAdForSecondChance(); }, "ads_rewarded_video",
         "placement=second_chance"},
        {"ad x2", [] { Metrics::ShowedAdToDuplicateScore(); }, "ads_rewarded_video",
         "placement=double_score"},
        {"power", [] { Metrics::UpgradeShotPowerLevel(4, 4, 2); }, "player_upgrade",
         "total_level=8,power_level=4,speed_level=4,attribute=shot_power,deaths_count=2"},
        // Bought from power 3, speed 4 after 5 runs: the levels after it.
        {"speed", [] { Metrics::UpgradeShotSpeedLevel(3, 5, 5); }, "player_upgrade",
         "total_level=8,power_level=3,speed_level=5,attribute=shot_speed,deaths_count=5"},
        {"quality auto", [] { Metrics::SetQuality(1, 1); }, "game_quality",
         "tier=1,referral=auto_configured"},
        {"quality hdr", [] { Metrics::SetQuality(0, 2); }, "game_quality",
         "tier=0,referral=hdr_forced"},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the indexes below count only what this call wrote.
        services.journal.lines.clear();
        c.send();
        const std::string sent = std::string(c.key) + " {" + c.parameters + "}";
        // A call writes at least a product user line, then the product event and the engine event.
        // The first row has a fourth line, the engine's "user_properties", so the events are found
        // from the end. Stopping here on failure also keeps n - 2 from wrapping around.
        ASSERT_GE(services.journal.lines.size(), 3u) << c.what;
        const std::size_t n = services.journal.lines.size();
        EXPECT_EQ(services.journal.lines[n - 2], "product " + sent) << c.what;
        EXPECT_EQ(services.journal.lines[n - 1], "engine " + sent) << c.what;
    }
    // Code 0 is not used by a row above; 1 and 2 appear there as "auto_configured" and
    // "hdr_forced".
    EXPECT_EQ(Metrics::MapQualityReferral(0), "settings");
}

// The first event: the product service hears six properties, the engine's service one
// "user_properties" event with "application_version" as well; from then on the product
// service hears seven, and the engine's service only the events.
TEST_F(MetricsTest, UserPropertiesGoFirstAndTheEngineServiceSendsThemOnce) {
    Metrics::Initialize(nullptr, "1.4.2", false);
    // Drops what start-up wrote, so the comparison below begins with the first event.
    services.journal.lines.clear();
    Metrics::StartGame();
    Metrics::GameOver(7, 3);
    // The values reported when there is no persistence: zero for the records and -1 for the
    // quality. testing_version follows the last argument of Initialize.
    const std::string six =
        "testing_version=false,accumulated_score=0,shot_power=0,shot_speed=0,deaths_count=0,"
        "graphics_quality=-1";
    // The version is added while the engine's sender handles the first update, after the product
    // service has already been told. It stays in the shared user properties, so the product
    // service sees it from the second event on. "1.4.2" becomes 1 * 10000 + 4 * 100 + 2 = 10402.
    EXPECT_EQ(services.journal.lines,
              (std::vector<std::string>{
                  "product user {" + six + "}",
                  "engine user_properties {" + six + ",application_version=10402}",
                  "product game_start {}",
                  "engine game_start {}",
                  "product user {" + six + ",application_version=10402}",
                  "product game_over {score=7,time=3}",
                  "engine game_over {score=7,time=3}",
              }));
    EXPECT_FALSE(services.product->logging) << "the product client is kept quiet";
}

// Each parameter is written as 'name'=value plus a space, and the pairs are joined with a comma
// and a space; that explains the space before the comma and at the end of the line. An event
// without parameters leaves out that whole part.
TEST_F(MetricsTest, DevelopmentBuildsLogEachEvent) {
    Metrics::Initialize(nullptr, "1.0.0", true);
    Metrics::GameOver(120, 35);
    Metrics::StartGame();
    Metrics::PlayerDestroyed("Cube");
    EXPECT_EQ(EventLines(), (std::vector<std::string>{
                                "Event sent: 'game_over', parameters: 'score'=120 , 'time'=35 ",
                                "Event sent: 'game_start'",
                                "Event sent: 'game_player_destroyed', parameters: "
                                "'obstacle'=Cube "}));
}

TEST_F(MetricsTest, ProductionBuildsLogNothingButStillSend) {
    Metrics::Initialize(nullptr, "1.0.0", false);
    Metrics::GameOver(1, 2);
    EXPECT_TRUE(EventLines().empty());
    // User properties reach the product service through a separate call, so only the engine's list
    // below has an extra entry for them.
    EXPECT_EQ(services.product->events, std::vector<std::string>{"game_over"});
    EXPECT_EQ(services.engineService->events,
              (std::vector<std::string>{"user_properties", "game_over"}));
}

TEST_F(MetricsTest, OnlyTheFirstInitializeCountsAndEventsBeforeItAreDropped) {
    Metrics::StartGame();
    EXPECT_TRUE(services.journal.lines.empty());
    EXPECT_TRUE(t.HasLog("before Initialize"));
    Metrics::Initialize(nullptr, "1.0.0", false);
    // Differs in both arguments on purpose: had it counted, the event would be logged and the
    // version would be 20000.
    Metrics::Initialize(nullptr, "2.0.0", true);
    Metrics::StartGame();
    EXPECT_TRUE(EventLines().empty()) << "still the production build of the first call";
    // The engine's first event is "user_properties", and the version is the last parameter in it.
    EXPECT_EQ(std::get<int>(services.engineService->params.front().back().second), 10000)
        << "still the first call's version";
}

TEST_F(MetricsTest, FlushReachesBothServices) {
    Metrics::Flush();  // before Initialize: nothing to flush, nothing breaks
    Metrics::Initialize(nullptr, "1.0.0", false);
    Metrics::Flush();
    // Exactly one: the flush made before Initialize did not reach the services and was not caught
    // up later.
    EXPECT_EQ(services.product->flushes, 1);
    EXPECT_EQ(services.engineService->flushes, 1);
}

class MetricsUserProperties : public tessvane::progression::testing::PersistenceTest {
  protected:
    void SetUp() override {
        // The override hides the base version, which would not run unless it is called here.
        PersistenceTest::SetUp();
        services.Install();
    }
    JournalServices services;
};

TEST_F(MetricsUserProperties, EachEventCarriesTheRecordsAsTheyAreThen) {
    auto& persistence = Create();
    Metrics::Initialize(&persistence, "2.0.0", true);
    // Sent before there are any records, so it fixes the starting values that the later event is
    // compared with.
    Metrics::StartGame();
    // These changes send no event themselves; they show up in the user properties only when
    // GameOver reads the records.
    persistence.AccumulateScore(50);
    persistence.RegisterPlayerDeath(50);
    persistence.SetGraphicsQuality(2);
    // A copy, since the fake replaces its userProperties during GameOver.
    const auto first = services.product->userProperties;
    Metrics::GameOver(50, 12);
    EXPECT_EQ(Flat(first),
              "testing_version=true,accumulated_score=0,shot_power=0,shot_speed=0,"
              "deaths_count=0,graphics_quality=-1");
    // The score rose by 50, one death was counted and the quality went from -1 to 2, while the
    // untouched shot levels stay 0. The version comes last because it was added during the first
    // event: 2 * 10000 = 20000.
    EXPECT_EQ(Flat(services.product->userProperties),
              "testing_version=true,accumulated_score=50,shot_power=0,shot_speed=0,"
              "deaths_count=1,graphics_quality=2,application_version=20000");
}

}  // namespace
