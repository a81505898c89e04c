/*
 * Feeds argument lists to ParseCommandLine and checks the quality tier and the safe-area insets it
 * returns. A good list yields options; a bad one yields none, and an exact error text instead.
 * Both settings are optional within the options and stay empty when their flag is absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/flow/Launch.h"

using tessvane::flow::ParseCommandLine;
using tessvane::quality::QualityTiers;

namespace {

TEST(QualityCommandLine, PinsATierByName) {
    const std::pair<std::string, QualityTiers> cases[] = {
        {"low", QualityTiers::Low}, {"medium", QualityTiers::Medium}, {"high", QualityTiers::High}};
    for (const auto& [word, tier] : cases) {
        const auto r = ParseCommandLine({"--quality", word});
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->quality, tier);
    }
    // An absent flag leaves the tier empty, so it can be told from a chosen Medium.
    EXPECT_FALSE(ParseCommandLine({}).options->quality);
}

TEST(QualityCommandLine, ReadsTheSafeAreasFourInsets) {
    // Four different values, so insets read in the wrong order fail the comparison; 0 is accepted.
    const auto r = ParseCommandLine({"--safe-area", "88,34,0,12"});
    ASSERT_TRUE(r.options) << r.error;
    ASSERT_TRUE(r.options->safeArea);
    EXPECT_EQ(*r.options->safeArea, (engine::SafeAreaInsets{88, 34, 0, 12}));
    EXPECT_FALSE(ParseCommandLine({}).options->safeArea);
}

TEST(QualityCommandLine, BadValuesAreAClearError) {
    // 1,,3,4 counts as four fields and fails on the empty one, hence the message that ends after
    // its colon. Insets that use up a whole side fail too: 500 + 460 = 960 leaves no height, 270 +
    // 270 = 540 no width.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--quality"}, "--quality needs low, medium or high"},
        {{"--quality", "ultra"}, "--quality needs low, medium or high"},
        {{"--quality", "2"}, "--quality needs low, medium or high"},
        {{"--safe-area"}, "--safe-area needs top,bottom,left,right (pixels)"},
        {{"--safe-area", "88"}, "--safe-area needs four numbers: top,bottom,left,right (pixels)"},
        {{"--safe-area", "1,2,3"},
         "--safe-area needs four numbers: top,bottom,left,right (pixels)"},
        {{"--safe-area", "1,2,3,4,5"},
         "--safe-area needs four numbers: top,bottom,left,right (pixels)"},
        {{"--safe-area", "1,-2,3,4"}, "--safe-area: not a number of pixels from 0: -2"},
        {{"--safe-area", "1,,3,4"}, "--safe-area: not a number of pixels from 0: "},
        {{"--safe-area", "a,2,3,4"}, "--safe-area: not a number of pixels from 0: a"},
        {{"--safe-area", "1,2,3,99999999999"},
         "--safe-area: not a number of pixels from 0: 99999999999"},
        {{"--safe-area", "500,460,0,0"},
         "--safe-area: 500,460,0,0 leaves nothing of a 540 x 960 screen"},
        {{"--safe-area", "0,0,270,270"},
         "--safe-area: 0,0,270,270 leaves nothing of a 540 x 960 screen"},
    };
    for (const auto& [args, error] : cases) {
        const auto r = ParseCommandLine(args);
        EXPECT_FALSE(r.options) << args.back();
        EXPECT_EQ(r.error, error);
    }
}

}  // namespace
