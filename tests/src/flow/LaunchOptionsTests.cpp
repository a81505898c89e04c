#include <gtest/gtest.h>

#include "src/flow/LaunchOptions.h"
#include "tests/support/TestEngine.h"

namespace {

using tessvane::flow::LaunchOptions;
using tessvane::quality::QualityTiers;

// What one launch asked for is its engine's: an engine made after it, or inside it, plays
// with the defaults, and the launch's values are back once that one ends.
TEST(LaunchOptionsOfAnEngine, EachEngineHasItsOwnAndANewOneTheDefaults) {
    testing_support::TestEngine launched;
    LaunchOptions::Current().seed = 42;
    LaunchOptions::Current().quality = QualityTiers::Low;
    {
        testing_support::TestEngine other;
        EXPECT_EQ(LaunchOptions::Current().seed, 0u);
        EXPECT_FALSE(LaunchOptions::Current().quality);
        LaunchOptions::Current().seed = 7;
    }
    EXPECT_EQ(LaunchOptions::Current().seed, 42u);
    EXPECT_EQ(LaunchOptions::Current().quality, QualityTiers::Low);
}

}  // namespace
