/*
 * Checks the game-over row that shows a run's score beside the earlier best, or a badge when the
 * run beat it. The fixture builds the row by hand from two texts and a badge, and the test calls
 * Show on it repeatedly.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "src/flow/BestComparison.h"
#include "src/localization/TranslatorProvider.h"
#include "tests/support/TestEngine.h"

using namespace tessvane;

namespace {

class BestComparisonTest : public ::testing::Test {
  protected:
    BestComparisonTest() {
        // The expected texts are English, so the language is fixed before anything is shown.
        localization::TranslatorProvider::ChangeConfiguredLanguage("en");
        engine::GameObject& row = engine::GameObject::Create("Row");
        comparison = &row.AddComponent<flow::BestComparison>();
        comparison->scoreText =
            &engine::GameObject::Create("Score", row.transform()).AddComponent<engine::ui::Text>();
        comparison->bestText =
            &engine::GameObject::Create("Best", row.transform()).AddComponent<engine::ui::Text>();
        badge = &engine::GameObject::Create("NewBest", row.transform());
        comparison->newBest = badge;
        // Starts hidden, so the test can see that Show turns the row on itself.
        row.SetActive(false);
    }
    testing_support::TestEngine t;
    flow::BestComparison* comparison = nullptr;
    engine::GameObject* badge = nullptr;
};

TEST_F(BestComparisonTest, ShowsTheRunBesideTheBestOrThatTheRunBeatIt) {
    struct Case {
        int points, bestBefore;
        bool newBest;
        const char* best;
    };
    // Only a higher score is a new best: 25 against 25 is not, 26 is. The last case follows two
    // new bests, so the badge must be hidden and the best text shown again.
    for (const Case c :
         {Case{10, 25, false, "Best 25"}, Case{25, 25, false, "Best 25"}, Case{26, 25, true, ""},
          Case{12345, 0, true, ""}, Case{0, 0, false, "Best 0"}}) {
        SCOPED_TRACE(std::to_string(c.points) + " against " + std::to_string(c.bestBefore));
        comparison->Show(c.points, c.bestBefore);
        EXPECT_TRUE(comparison->gameObject().activeSelf());
        EXPECT_EQ(comparison->IsNewBest(), c.newBest);
        EXPECT_EQ(badge->activeSelf(), c.newBest);
        EXPECT_EQ(comparison->bestText->gameObject().activeSelf(), !c.newBest);
        if (!c.newBest) {
            EXPECT_EQ(comparison->bestText->text, c.best);
        }
    }
    comparison->Show(12345, 100);
    // 12345 is 12.345 thousand, shown rounded to two decimals.
    EXPECT_EQ(comparison->scoreText->text, "12.35K") << "the full number form";
}

}  // namespace
