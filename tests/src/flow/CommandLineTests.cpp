/*
 * Checks that ParseCommandLine turns a list of arguments into typed options, or into an error text
 * when an argument cannot be used. The result has options on success and none on failure, so the
 * tests look at options before they read a field or compare the error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/flow/Launch.h"

using tessvane::flow::ParseCommandLine;

namespace {

TEST(CommandLine, OptionsAreReadIntoTheirFields) {
    // Flags such as --headless take no value, so the word after them is read as the next option.
    const auto r =
        ParseCommandLine({"--headless", "--frames", "1200", "--seed", "7", "--data-dir", "D",
                          "--lang", "es", "--screenshot", "a.png", "--remote-settings", "r.json",
                          "--autoplay", "--runs", "20", "--production"});
    ASSERT_TRUE(r.options) << r.error;
    const auto& o = *r.options;
    EXPECT_TRUE(o.headless && o.autoplay && o.production);
    EXPECT_EQ(o.frames, 1200);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "D");
    EXPECT_EQ(o.lang, "es");
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.remoteSettings, "r.json");
    EXPECT_EQ(o.runs, 20);
}

TEST(CommandLine, BadInputIsAClearError) {
    // The messages are compared whole, so a new language code also has to be added to the list in
    // the last case. A code must match in full: zh is refused although zh_CN is known.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"--frames"}, "--frames needs a number"},
        {{"--frames", "ten"}, "--frames: not a valid number: ten"},
        {{"--frames", "0"}, "--frames: not a valid number: 0"},
        {{"--seed", "-1"}, "--seed: not a valid number: -1"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--lang", "zh"},
         "--lang: unknown language code: zh (known: af, ar, be, bg, cs, da, de, el, en, es, et, "
         "fi, fo, fr, he, hu, id, is, it, ja, ko, lt, lv, nl, no, pl, pt, ro, ru, sh, sk, sl, sv, "
         "th, tr, uk, vi, zh_CN, zh_TW)"},
    };
    for (const auto& [args, message] : cases) {
        const auto r = ParseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_EQ(r.error, message);
    }
}

}  // namespace
