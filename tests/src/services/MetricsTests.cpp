#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/services/Metrics.h"
#include "tests/src/progression/PersistenceFixture.h"
#include "tests/support/TestEngine.h"

using tessvane::services::Metrics;

namespace {

// "key=value,key=value", values as the log writes them.
std::string Flat(const Metrics::Properties& p) {
    std::string out;
    for (const auto& [k, v] : p) {
        if (!out.empty())
            out += ",";
        out += k + "=";
        if (const int* i = std::get_if<int>(&v))
            out += std::to_string(*i);
        else if (const bool* b = std::get_if<bool>(&v))
            out += *b ? "true" : "false";
        else
            out += std::get<std::string>(v);
    }
    return out;
}

class MetricsTest : public ::testing::Test {
  protected:
    void SetUp() override { Metrics::Reset(); }
    void TearDown() override { Metrics::Reset(); }
    std::vector<std::string> EventLines() const {
        std::vector<std::string> out;
        for (const auto& l : t.logs) {
            if (l.find("Event sent") != std::string::npos)
                out.push_back(l);
        }
        return out;
    }
    testing_support::TestEngine t;
};

struct EventCase {
    const char* what;
    std::function<void()> send;
    const char* key;
    const char* parameters;  // null: none
};

TEST_F(MetricsTest, EveryGameplayMomentSendsItsEvent) {
    Metrics::Initialize(nullptr, "1.0.0", true);
    const std::vector<EventCase> cases = {
        {"start", [] { Metrics::StartGame(); }, "game_start", nullptr},
        {"game over", [] { Metrics::GameOver(120, 35); }, "game_over", "score=120,time=35"},
        {"destroyed", [] { Metrics::PlayerDestroyed("Cube (3)"); }, "game_player_destroyed",
         "obstacle=Cube (3)"},
        {"play again", [] { Metrics::PlayAgain(); }, "game_play_again", nullptr},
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
        {"speed", [] { Metrics::UpgradeShotSpeedLevel(3, 5, 5); }, "player_upgrade",
         "total_level=8,power_level=3,speed_level=5,attribute=shot_speed,deaths_count=5"},
        {"quality auto", [] { Metrics::SetQuality(1, 1); }, "game_quality",
         "tier=1,referral=auto_configured"},
        {"quality hdr", [] { Metrics::SetQuality(0, 2); }, "game_quality",
         "tier=0,referral=hdr_forced"},
    };
    for (const auto& c : cases) {
        const std::size_t before = Metrics::SentEvents().size();
        c.send();
        ASSERT_EQ(Metrics::SentEvents().size(), before + 1) << c.what;
        const auto& e = Metrics::SentEvents().back();
        EXPECT_EQ(e.key, c.key) << c.what;
        if (c.parameters) {
            ASSERT_TRUE(e.parameters) << c.what;
            EXPECT_EQ(Flat(*e.parameters), c.parameters) << c.what;
        } else {
            EXPECT_FALSE(e.parameters) << c.what;
        }
    }
    EXPECT_EQ(Metrics::MapQualityReferral(0), "settings");
}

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
    EXPECT_EQ(Metrics::SentEvents().size(), 1u);
}

TEST_F(MetricsTest, OnlyTheFirstInitializeCountsAndEventsBeforeItAreDropped) {
    Metrics::StartGame();
    EXPECT_TRUE(Metrics::SentEvents().empty());
    EXPECT_TRUE(t.HasLog("before Initialize"));
    Metrics::Initialize(nullptr, "1.0.0", false);
    Metrics::Initialize(nullptr, "2.0.0", true);
    Metrics::StartGame();
    EXPECT_TRUE(EventLines().empty()) << "still the production build of the first call";
}

TEST_F(MetricsTest, KeepsOnlyTheMostRecentEvents) {
    Metrics::Initialize(nullptr, "1.0.0", false);
    for (std::size_t i = 0; i < Metrics::kMaxKeptEvents + 5; ++i)
        Metrics::GameOver(static_cast<int>(i), 0);
    ASSERT_EQ(Metrics::SentEvents().size(), Metrics::kMaxKeptEvents);
    EXPECT_EQ(Flat(*Metrics::SentEvents().front().parameters), "score=5,time=0");
}

class MetricsUserProperties : public tessvane::progression::testing::PersistenceTest {
  protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        Metrics::Reset();
    }
    void TearDown() override {
        Metrics::Reset();
        PersistenceTest::TearDown();
    }
};

TEST_F(MetricsUserProperties, EachEventCarriesTheRecordsAsTheyAreThen) {
    auto& persistence = Create();
    Metrics::Initialize(&persistence, "2.0.0", true);
    Metrics::StartGame();
    persistence.AccumulateScore(50);
    persistence.RegisterPlayerDeath(50);
    persistence.SetGraphicsQuality(2);
    Metrics::GameOver(50, 12);
    ASSERT_EQ(Metrics::SentEvents().size(), 2u);
    EXPECT_EQ(Flat(Metrics::SentEvents()[0].userProperties),
              "testing_version=true,accumulated_score=0,shot_power=0,shot_speed=0,"
              "deaths_count=0,graphics_quality=-1");
    EXPECT_EQ(Flat(Metrics::SentEvents()[1].userProperties),
              "testing_version=true,accumulated_score=50,shot_power=0,shot_speed=0,"
              "deaths_count=1,graphics_quality=2");
}

}  // namespace
