// What a run tells the analytics services, from the run controller's own calls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/StandardSystems.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "engine/ui/Text.h"
#include "src/flow/Game.h"
#include "src/services/Metrics.h"
#include "tests/src/progression/PersistenceFixture.h"

using namespace engine;
using tessvane::flow::Game;
using tessvane::services::Metrics;

namespace {

// The product fake stays in the fixture as a shared pointer as well as going to the client, so a
// test can read back what was sent. GoogleTest builds a new fixture for each test, so the event
// list and flush count never carry over.
class RunAnalytics : public tessvane::progression::testing::PersistenceTest {
  protected:
    // The base SetUp comes first because the lines after it use the engine behind t. Both fakes
    // are in place before Metrics is initialized, so nothing sent from then on can reach a real
    // service.
    void SetUp() override {
        PersistenceTest::SetUp();
        InstallStandardSystems(t->engine());
        ProductAnalyticsClient::Set(product);
        AnalyticsService::Set(std::make_shared<FakeAnalyticsService>());
        Metrics::Initialize(&Create(), "1.0.0", false);
    }
    // The object is inactive while Game is added and its score text assigned, so the text is
    // already set when Enter is called. The closing Step plays one frame, which counts towards the
    // time of the run.
    Game& StartRun() {
        GameObject& go = GameObject::Create("Game");
        go.SetActive(false);
        Game& game = go.AddComponent<Game>();
        game.ScoreText = &GameObject::Create("score").AddComponent<ui::Text>();
        game.Enter(nullptr);
        t->Step();
        return game;
    }
    // Flattens each event to its name followed by " key=value" pairs in the order the properties
    // are stored, such as "game_over score=120 time=35". A value that is neither int nor string
    // leaves nothing after the equals sign.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& e : product->events) {
            std::string line = e.name;
            for (const auto& [k, v] : e.properties) {
                line += " " + k + "=";
                if (const int* i = std::get_if<int>(&v))
                    line += std::to_string(*i);
                else if (const std::string* s = std::get_if<std::string>(&v))
                    line += *s;
            }
            out.push_back(line);
        }
        return out;
    }
    std::shared_ptr<FakeProductAnalyticsClient> product =
        std::make_shared<FakeProductAnalyticsClient>();
};

// Started, hit a cube, and ended 35.9 s of game time later: whole seconds, fraction
// dropped; the end of the run hands the events to the disk at once.
TEST_F(RunAnalytics, StartCollisionAndEndInOrderWithWholeSeconds) {
    Game& game = StartRun();
    game.AccumulatePoints(120);
    // StartRun has already played one frame, so that frame is subtracted to bring the run to 35.9
    // s.
    t->StepSeconds(35.9f - t->frameDelta);
    game.OnPlayerCollision("Row4");
    // Read after the collision, so the difference counts only the flushes made by EndRun.
    const int flushesBefore = product->flushes;
    game.EndRun();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"game_start", "game_player_destroyed obstacle=Row4",
                                                "game_over score=120 time=35"}));
    EXPECT_EQ(product->flushes, flushesBefore + 1);
}

// The run lasts 2.5 s plus the frame played by StartRun, and the dropped fraction leaves 2.
TEST_F(RunAnalytics, ARunWithoutPointsReportsZero) {
    Game& game = StartRun();
    t->StepSeconds(2.5f);
    game.EndRun();
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(product->events.empty());
    EXPECT_EQ(Sent().back(), "game_over score=0 time=2");
}

}  // namespace
