#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/RandomStream.h"

using namespace engine;

namespace {

// The sequence for a seed is the engine's own, the same in every build (native and browser
// alike): worked out by hand from the xorshift128 recurrence and the seeding rule.
TEST(RandomStream, ASeedGivesTheSameNumbersEverywhere) {
    RandomStream s(7);
    const int expected[] = {50, 680, 249, 964, 324, 739};
    for (int e : expected)
        EXPECT_EQ(s.Range(0, 1000), e);
    s.Seed(7);
    EXPECT_NEAR(s.value(), 0.4902099f, 1e-6f);
    EXPECT_NEAR(s.Range(10.0f, 20.0f), 16.752797f, 1e-4f);
}

TEST(RandomStream, DrawsOfItsOwnLeaveTheSharedSequenceAlone) {
    Random::InitState(7);
    const int first = Random::Range(0, 1000);
    const int second = Random::Range(0, 1000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000), first);
    RandomStream mine(7);
    for (int i = 0; i < 5; ++i)
        (void)mine.Range(0, 1000);
    EXPECT_EQ(Random::Range(0, 1000), second);
}

}  // namespace
