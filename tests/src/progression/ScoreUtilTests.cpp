/*
 * Fixes the texts of ScoreUtil's two number formats. The full form writes numbers out below 10000
 * and then uses K or M with up to two decimals. The short form abbreviates from 1000 and keeps one
 * decimal at most. Each table row holds a number with both expected texts, and a failure prints
 * the number.
 */
#include "src/progression/ScoreUtil.h"

#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

namespace tessvane::progression {
namespace {

struct FormatCase {
    int num;
    const char* full;
    const char* shortForm;
};

// The unit is chosen before rounding: 999999 is 999.999 thousand, which rounds to 1000K and does
// not move on to 1M.
TEST(ScoreUtil, ExampleTable) {
    const FormatCase cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1000", "1K"},
        {1250, "1250", "1.3K"},
        {9999, "9999", "10K"},
        {10000, "10K", "10K"},
        {12345, "12.35K", "12.3K"},
        {999999, "1000K", "1000K"},
        {1000000, "1M", "1M"},
        {1234567, "1.23M", "1.2M"},
        {-5, "-5", "-5"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(ScoreUtil::FormatNumber(c.num), c.full) << c.num;
        EXPECT_EQ(ScoreUtil::ShortFormatNumber(c.num), c.shortForm) << c.num;
    }
}

// Each form rounds the number itself, once. 9949 is 9.949 thousand and gives 9.9K; rounding to
// 9.95 first would turn it into 10K.
TEST(ScoreUtil, HalvesRoundAwayFromZeroOnTheShownDecimals) {
    // Values that are halves in decimal, whatever their binary value (1.15 is stored as
    // 1.1499..., 10.005 as 10.0049...): they round up, as the player would expect.
    const FormatCase cases[] = {
        {1150, "1150", "1.2K"},     {2450, "2450", "2.5K"},     {10005, "10.01K", "10K"},
        {10015, "10.02K", "10K"},   {10050, "10.05K", "10.1K"}, {1005000, "1.01M", "1M"},
        {1050000, "1.05M", "1.1M"}, {99950, "99.95K", "100K"},  {999950, "999.95K", "1000K"},
        {9949, "9949", "9.9K"},     {10004, "10K", "10K"},      {1994999, "1.99M", "2M"},
        {1995000, "2M", "2M"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(ScoreUtil::FormatNumber(c.num), c.full) << c.num;
        EXPECT_EQ(ScoreUtil::ShortFormatNumber(c.num), c.shortForm) << c.num;
    }
}

// M is the largest unit, so INT_MAX keeps four digits before the point.
TEST(ScoreUtil, TrailingZerosAndLimits) {
    const FormatCase cases[] = {
        {100000, "100K", "100K"},
        {1100000, "1.1M", "1.1M"},
        {10000000, "10M", "10M"},
        {20500, "20.5K", "20.5K"},
        {1, "1", "1"},
        {-12345, "-12345", "-12345"},  // negatives are never abbreviated
        {INT_MAX, "2147.48M", "2147.5M"},
        {INT_MIN, "-2147483648", "-2147483648"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(ScoreUtil::FormatNumber(c.num), c.full) << c.num;
        EXPECT_EQ(ScoreUtil::ShortFormatNumber(c.num), c.shortForm) << c.num;
    }
}

// Only the low 32 bits count: 2^32 + 5 becomes 5, and 2^31 becomes INT_MIN, which is written out
// in full like other negatives.
TEST(ScoreUtil, SixtyFourBitValuesAreTakenAs32Bit) {
    EXPECT_EQ(ScoreUtil::FormatNumber(12345LL), "12.35K");
    EXPECT_EQ(ScoreUtil::FormatNumber((1LL << 32) + 5), "5");
    EXPECT_EQ(ScoreUtil::FormatNumber(1LL << 31), "-2147483648");
    EXPECT_EQ(ScoreUtil::FormatNumber(std::int64_t{1234567}), "1.23M");
    EXPECT_EQ(ScoreUtil::FormatNumber(-1LL), "-1");
}

}  // namespace
}  // namespace tessvane::progression
