/*
 * Checks the two random-free rules behind track progress: which segment a stage picks for a number
 * between 0 and 1, and which stage a score earns. The choice walks the weights in list order and
 * takes the first entry whose running sum exceeds the number, with the first entry as a fallback.
 * The controller moves a stage up while the condition for the next one holds, and keeps the result
 * in a variable shared with the test world. One test also feeds the choice with real random
 * numbers to compare the frequencies.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/track/StageConfiguration.h"
#include "src/track/StagesController.h"
#include "tests/src/track/TrackTestWorld.h"

using namespace tessvane;
using track_tests::TrackTestWorld;

namespace {

// The configuration stores pointers into templates, so that vector gets its full size before the
// first address is taken, and must not be resized or destroyed while the configuration is in use.
void SetWeights(track::StageConfiguration& config, const std::vector<float>& weights,
                std::vector<track::TrackSegmentTemplate>& templates) {
    templates.resize(weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i)
        config.possibleSegments.push_back({&templates[i], weights[i]});
}

// The choice returns a pointer into possibleSegments, so subtracting the start of the list gives
// the index; -1 stands for no choice.
int ChosenIndex(const track::StageConfiguration& config, float r) {
    const auto* chosen = config.ChooseFor(r);
    return chosen ? static_cast<int>(chosen - config.possibleSegments.data()) : -1;
}

}  // namespace

// Slices include their lower end and exclude their upper one: with 0.5, 0.3 and 0.2, the number
// 0.49 still falls to the first entry and 0.5 to the second.
TEST(WeightedSegmentChoice, WeightsAreConsecutiveSlicesOfTheUnitInterval) {
    struct Case {
        std::vector<float> weights;
        float r;
        int expected;
    };
    const Case cases[] = {
        {{0.5f, 0.3f, 0.2f}, 0.0f, 0},  {{0.5f, 0.3f, 0.2f}, 0.49f, 0},
        {{0.5f, 0.3f, 0.2f}, 0.5f, 1},  {{0.5f, 0.3f, 0.2f}, 0.85f, 2},
        {{0.5f, 0.3f, 0.2f}, 1.0f, 0},   // r = 1 lies past every slice
        {{0.3f, 0.3f}, 0.7f, 0},         // the shortfall goes to the first
        {{0.6f, 0.6f, 0.2f}, 0.99f, 1},  // the third lies beyond 1
        {{0.0f, 1.0f}, 0.0f, 1},         // a zero weight is never chosen
        {{-0.5f, 1.0f}, 0.4f, 1},        // a negative one shrinks the running sum to 0.5
    };
    for (const auto& c : cases) {
        std::vector<track::TrackSegmentTemplate> templates;
        track::StageConfiguration config;
        SetWeights(config, c.weights, templates);
        EXPECT_EQ(ChosenIndex(config, c.r), c.expected) << "r = " << c.r;
    }
}

// The weights add up to 1.4 and are not scaled down. The second slice runs from 0.6 to 1.2, of
// which just the part up to 1 can be hit, so it comes up 40 percent of the time, not 60.
TEST(WeightedSegmentChoice, AnEntryWhollyBeyondOneIsNeverDrawn) {
    TrackTestWorld w;
    std::vector<track::TrackSegmentTemplate> templates;
    track::StageConfiguration config;
    SetWeights(config, {0.6f, 0.6f, 0.2f}, templates);
    std::vector<int> counts(3, 0);
    for (int i = 0; i < 4000; ++i)
        ++counts[static_cast<std::size_t>(ChosenIndex(config, engine::Random::value()))];
    EXPECT_EQ(counts[2], 0);
    // Over 4000 draws the share varies by a standard deviation of about 0.008, so 0.04 leaves five
    // of them on either side.
    EXPECT_NEAR(counts[0] / 4000.0, 0.6, 0.04);
    EXPECT_NEAR(counts[1] / 4000.0, 0.4, 0.04);
}

TEST(WeightedSegmentChoice, AnEmptyListChoosesNothing) {
    track::StageConfiguration config;
    EXPECT_EQ(config.ChooseFor(0.3f), nullptr);
    EXPECT_EQ(config.InstantiateSegment(), nullptr);
}

class StageAdvance : public ::testing::Test {
  protected:
    TrackTestWorld w;
    // Declared after the test world because it is built from the world's parameters.
    track::StagesController stages{w.gameParameters};
};

// The scores needed for stages 1 to 6 are more than 9, 50, 1000, 5000, 20000 and 100000. A score
// of 5001 from stage 0 passes the first four in one call.
TEST_F(StageAdvance, FromStageZeroByPoints) {
    struct Case {
        int points;
        int stage;
    };
    // All thresholds are strict; one call may pass several stages.
    const Case cases[] = {{0, 0},     {9, 0},      {10, 1},     {50, 1},        {51, 2},
                          {60, 2},    {1000, 2},   {1001, 3},   {5001, 4},      {20000, 4},
                          {20001, 5}, {100000, 5}, {100001, 6}, {2000000000, 6}};
    for (const auto& c : cases) {
        // Needed in each round, since SetStage never lowers the stage and a later case would
        // otherwise start from the one before.
        stages.InitializeStage();
        stages.SetStage(c.points);
        EXPECT_EQ(stages.Stage(), c.stage) << c.points << " points";
        EXPECT_EQ(w.currentStage.Value, c.stage) << "the stage lives in the shared variable";
    }
}

TEST_F(StageAdvance, FromStageOneFiftyPointsStayAndFiftyOneAdvance) {
    // SetStageValue puts the stage in place without checking any condition, so the step from 1 to
    // 2 can be tested alone.
    stages.SetStageValue(1);
    stages.SetStage(50);
    EXPECT_EQ(stages.Stage(), 1);
    stages.SetStage(51);
    EXPECT_EQ(stages.Stage(), 2);
}

TEST_F(StageAdvance, NeverGoesDownAndStopsAtSix) {
    stages.InitializeStage();
    stages.SetStage(5001);
    EXPECT_EQ(stages.Stage(), 4);
    // A lower score later on does not take back a stage already reached.
    stages.SetStage(3);
    EXPECT_EQ(stages.Stage(), 4);
    stages.SetStageValue(6);
    stages.SetStage(100);
    EXPECT_EQ(stages.Stage(), 6);
}

// Stage 1 can be earned in two ways, by points or by damage per second above the base fire rate.
// The equal values in the first half show that the comparison is strict, and the last check that
// stage 2 still asks for points.
TEST_F(StageAdvance, AnUpgradeEarnsStageOneWithoutPoints) {
    // A fresh craft deals the base fire rate; a bought level raises the snapshot.
    w.baseDamagePerSecond.Value = w.baseFireRate.Value;
    stages.InitializeStage();
    EXPECT_EQ(stages.Stage(), 0);
    w.baseDamagePerSecond.Value = w.baseFireRate.Value * 3;
    stages.InitializeStage();
    EXPECT_EQ(stages.Stage(), 1) << "InitializeStage already applies the first condition";
    stages.SetStage(9);
    EXPECT_EQ(stages.Stage(), 1) << "the upgrade does not earn stage 2";
}
