/*
 * Checks the analytics library from its property sets up to the senders that wrap a platform
 * service. EventsSender::With builds one provider over a list of senders, and user changes and
 * events then travel from the provider to the senders in list order. Recording sits at the end of
 * that path and writes what arrives into a journal, while the AnalyticsSenders fixture installs
 * fake platform services and reads the calls they recorded. User properties are shared state: what
 * one sender adds to them can be read back from the provider.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "src/services/analytics/EngineAnalytics.h"
#include "src/services/analytics/EventsSender.h"
#include "src/services/analytics/ExternalAnalytics.h"
#include "src/services/analytics/Properties.h"
#include "tests/src/services/AnalyticsText.h"
#include "tests/support/TestEngine.h"

using namespace tessvane::services::analytics;

namespace {

using tessvane::services::testing::Flat;

TEST(AnalyticsProperties, MergeKeepsTheOrderAndTheOtherSideWins) {
    Properties mine;
    mine.Add("a", 1).Add("b", true).Add("c", "text");
    Properties theirs;
    theirs.Add("d", 4).Add("b", false);
    // The result starts from this side's order: b takes the other side's false but stays second,
    // while d, unknown here, goes to the end.
    const Properties merged = mine.Merge(theirs);
    EXPECT_EQ(Flat(merged.Data()), "a=1,b=false,c=text,d=4");
    EXPECT_EQ(Flat(mine.Data()), "a=1,b=true,c=text") << "neither side changes";
    EXPECT_EQ(Flat(theirs.Data()), "d=4,b=false");
    EXPECT_TRUE(merged.ContainsKey("d"));
    EXPECT_FALSE(merged.ContainsKey("e"));
    EXPECT_EQ(merged.Get("c"), Properties::Value(std::string("text")));
    EXPECT_FALSE(merged.Get("e"));
    mine.Add("a", 9);
    EXPECT_EQ(Flat(mine.Data()), "a=9,b=true,c=text") << "a new value keeps its place";
    EXPECT_EQ(Properties::From(mine), mine);
    EXPECT_EQ(Properties(nullptr).Count(), 0u);
}

// Senders that write into one list.
class Recording final : public AnalyticsEventsSender {
  public:
    // The journal is held by reference, so the list has to outlive the sender; sharing one list is
    // what makes the order between two senders visible.
    Recording(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(j) {}
    void SendEvent(const std::string& key, const Properties& p) override {
        journal.push_back(name + " " + key + " {" + Flat(p.Data()) + "}");
    }
    void AddEventsProvider(AnalyticsEventsProvider& provider) override {
        journal.push_back(name + " added");
        // The callback captures this, so the connection is kept in a member instead of being
        // dropped here. As the last member declared, it is destroyed before the name and journal
        // the callback uses.
        updates = provider.OnUserInfoUpdate([this](UserInfo& info) {
            journal.push_back(name + " user " + info.Id() + " {" + Flat(info.Properties().Data()) +
                              "}");
        });
    }
    std::string name;
    std::vector<std::string>& journal;
    engine::ScopedConnection updates;
};

TEST(AnalyticsEventsSender, FansOutInOrderAndKeepsTheUser) {
    std::vector<std::string> journal;
    auto provider = EventsSender::With({std::make_shared<Recording>("first", journal),
                                        std::make_shared<Recording>("second", journal)});
    // A null pointer means an event without parameters; it reaches the senders as an empty set,
    // hence "{}" in the journal.
    provider->SendEvent("game_start", nullptr);
    provider->SetUserProperty("shot_power", 2);
    // The new values are merged into the user's: shot_power goes from 2 to 4 in its first place,
    // and deaths_count is appended. One call gives one update per sender, not one per property.
    provider->SetUserProperties(Properties().Add("deaths_count", 3).Add("shot_power", 4));
    // A new id sends the user's whole property set again, so the journal shows both together.
    provider->SetUserId("p1");
    // The parameters need a name because SendEvent takes their address.
    const Properties p = Properties().Add("score", 5);
    provider->SendEvent("game_over", &p);
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "first added",
                           "second added",
                           "first game_start {}",
                           "second game_start {}",
                           "first user  {shot_power=2}",
                           "second user  {shot_power=2}",
                           "first user  {shot_power=4,deaths_count=3}",
                           "second user  {shot_power=4,deaths_count=3}",
                           "first user p1 {shot_power=4,deaths_count=3}",
                           "second user p1 {shot_power=4,deaths_count=3}",
                           "first game_over {score=5}",
                           "second game_over {score=5}",
                       }));
}

class AnalyticsSenders : public ::testing::Test {
  protected:
    // Runs after the members are constructed, so the engine already exists when the fakes are
    // installed. Each test builds its senders later and therefore finds the fakes.
    void SetUp() override {
        engine::ProductAnalyticsClient::Set(product);
        engine::AnalyticsService::Set(service);
    }
    // Holds the fakes.
    testing_support::TestEngine t;
    std::shared_ptr<engine::FakeProductAnalyticsClient> product =
        std::make_shared<engine::FakeProductAnalyticsClient>();
    std::shared_ptr<engine::FakeAnalyticsService> service =
        std::make_shared<engine::FakeAnalyticsService>();
};

TEST_F(AnalyticsSenders, TheProductSenderIsQuietKeyedAndFollowsTheUser) {
    auto provider = EventsSender::With(
        {std::make_shared<ExternalAnalytics>("0123456789abcdef0123456789abcdef")});
    EXPECT_FALSE(product->logging);
    EXPECT_EQ(product->apiKeys, std::vector<std::string>{"0123456789abcdef0123456789abcdef"});
    // The property is set while the user has no id; it must survive until the event below, which
    // carries it together with p7.
    provider->SetUserProperty("shot_speed", 1);
    EXPECT_EQ(product->userId, "") << "no id is set while there is none";
    provider->SetUserId("p7");
    provider->SendEvent("game_start", nullptr);
    ASSERT_EQ(product->events.size(), 1u);
    EXPECT_EQ(product->events[0].userId, "p7");
    EXPECT_EQ(Flat(product->events[0].userProperties), "shot_speed=1");
    provider->Flush();
    EXPECT_EQ(product->flushes, 1);
}

// The first property change goes out at once as a "user_properties" event, so it holds
// deaths_count=1. The change to 2 updates the shared user but sends nothing more, which leaves
// "game_start" as the second event.
TEST_F(AnalyticsSenders, TheEngineSenderSendsTheUserOncePerProcess) {
    auto engineSender = std::make_shared<EngineAnalytics>("1.4.2");
    auto provider = EventsSender::With({engineSender});
    provider->SetUserProperty("deaths_count", 1);
    provider->SetUserProperty("deaths_count", 2);
    provider->SendEvent("game_start", nullptr);
    ASSERT_EQ(service->events.size(), 2u);
    EXPECT_EQ(service->events[0].name, "user_properties");
    EXPECT_EQ(Flat(service->events[0].data), "deaths_count=1,application_version=10402");
    EXPECT_EQ(service->events[1].name, "game_start");
    EXPECT_TRUE(engineSender->AlreadySentProperties());
    EXPECT_EQ(Flat(provider->User().Properties().Data()),
              "deaths_count=2,application_version=10402")
        << "the version stays in the shared user properties";
}

// The weights are 10000, 100 and 1, so "2.10" gives 2 * 10000 + 10 * 100 = 21000. A fourth part is
// ignored, an empty or non-numeric part counts as 0 without shifting the later ones ("1.x.3" is
// 10000 + 3), and a number too large for an int ends at 2147483647.
TEST(AppVersionNumber, EachPartInTurnTimesTenThousandOneHundredAndOne) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"1.4.2", 10402}, {"1.2.3", 10203},
        {"2.10", 21000},  {"1.2.3.4", 10203},
        {"1.0.0", 10000}, {"7", 70000},
        {"", 0},          {"1.x.3", 10003},
        {"1..3", 10003},  {"99999999999.1", 2147483647},
        {"0.0.99", 99},
    };
    for (const auto& [version, number] : cases)
        EXPECT_EQ(EngineAnalytics::GenerateAppVersionNumber(version), number) << version;
}

}  // namespace
