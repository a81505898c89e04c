#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/localization/MixedParamsBuilder.h"
#include "src/localization/ValueParser.h"
#include "tests/support/TestEngine.h"

using namespace tessvane::localization;

namespace {

TranslationMap Keys(std::initializer_list<std::pair<std::string, std::string>> entries) {
    TranslationMap map;
    for (const auto& [k, v] : entries)
        map.Put(k, v);
    return map;
}

struct PositionalCase {
    std::string text;
    Values values;
    std::string expected;
};

TEST(ValueParser, PositionalPlaceholders) {
    const TranslationMap none;
    const std::vector<PositionalCase> cases = {
        {"Best: @%1", {1500}, "Best: 1500"},
        {"Best: @%1", {}, "Best: @%1"},
        {"@%2/@%1", {7, 9}, "9/7"},
        {"@%3 of @%1", {"a", "b"}, "@%3 of a"},
        {"@%0 stays", {"a"}, "@%0 stays"},
        {"@%99999999999 is too large", {"a"}, "@%99999999999 is too large"},
        {"@% and @%x are text", {"a"}, "@% and @%x are text"},
        {"@%1@%1", {-3}, "-3-3"},
        {"@%12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueParser::With(c.text).ParsePositionalParameters(none, c.values), c.expected)
            << c.text;
}

TEST(ValueParser, NamedAndKeyPlaceholders) {
    const TranslationMap keys = Keys({{"TITLE", "Hello"}, {"GREETING", "Hi @%1"}});
    NamedValues named;
    named.Put("player", Value("Ann"));
    EXPECT_EQ(ValueParser::With("{player} won").ParseNamedParameters(keys, named), "Ann won");
    EXPECT_EQ(ValueParser::With("{Player} won").ParseNamedParameters(keys, named), "{Player} won");
    EXPECT_EQ(ValueParser::With("{#title}!").ParseNamedParameters(keys, named), "Hello!");
    // A key's text brings its own placeholders, filled in the next pass.
    EXPECT_EQ(ValueParser::With("{#greeting}!").ParsePositionalParameters(keys, {3}), "Hi 3!");
    // Braces around white space, or around nothing, are not a placeholder.
    EXPECT_EQ(ValueParser::With("{ } {} {\xE3\x80\x80}").ParseNamedParameters(keys, named),
              "{ } {} {\xE3\x80\x80}");
    // The indicator alone is a name.
    named.Put("#", Value("hash"));
    EXPECT_EQ(ValueParser::With("{#}").ParseNamedParameters(keys, named), "hash");
}

TEST(ValueParser, MixedParamsFillPositionsAndNamesInOneCall) {
    const DefaultMixedParams params = MixedParamsBuilder::NewInstance()
                                          .SetPositionalValues({"a", "b"})
                                          .SetNamedValue("n", "c")
                                          .Build();
    EXPECT_EQ(ValueParser::With("@%1 @%2 {n}").ParseNamedParameters({}, params.GetParameters()),
              "a b c");
    EXPECT_EQ(MixedParamsBuilder::PositionKeyAt(1), "@%1");
}

TEST(ValueParser, UnresolvedPlaceholdersComeBackExactlyAsWritten) {
    // Twelve: the marks of the tenth and later must not be taken for the first's.
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += "{v" + std::to_string(i) + "}" + std::to_string(i % 10) + " ";
    EXPECT_EQ(ValueParser::With(text).ParseNamedParameters({}, {}), text);
    // Next to resolved ones, and inside braces that then look like a name.
    EXPECT_EQ(ValueParser::With("{{x}} @%1 {x}1").ParsePositionalParameters({}, {5}),
              "{{x}} 5 {x}1");
}

TEST(ValueParser, ATextThatRefersToItselfEndsLeftAsWritten) {
    testing_support::TestEngine t;
    const TranslationMap keys =
        Keys({{"LOOP", "a{#loop}"}, {"PING", "{#pong}"}, {"PONG", "{#ping}"}});
    const std::string loop = ValueParser::With("{#loop}").ParsePositionalParameters(keys, {});
    EXPECT_EQ(loop, std::string(ValueParser::MaxPasses, 'a') + "{#loop}");
    const std::string pingPong = ValueParser::With("{#ping}").ParsePositionalParameters(keys, {});
    EXPECT_TRUE(pingPong == "{#ping}" || pingPong == "{#pong}") << pingPong;
    // A value that doubles each pass stops at the length bound.
    const TranslationMap growing = Keys({{"G", "{#g}{#g}"}});
    const std::string grown = ValueParser::With("{#g}").ParsePositionalParameters(growing, {});
    EXPECT_LE(grown.size(), ValueParser::MaxLength);
    EXPECT_EQ(t.logs.size(), 3u) << "one line each";
    // An outside value that is itself a placeholder.
    EXPECT_EQ(ValueParser::With("@%1").ParsePositionalParameters({}, {"@%1"}), "@%1");
}

TEST(ValueParser, TheLengthBoundCountsMarksAndFillsFromTheEnd) {
    testing_support::TestEngine t;
    // {#g} doubles each pass. Thirteen passes make 8192 of them between the two marks
    // (23 bytes each while they stand); the fourteenth fills from the last one back as
    // long as the text stays within the bound: (65536 - 32768 - 46) / 4 more.
    const TranslationMap growing = Keys({{"G", "{#g}{#g}"}});
    const std::string grown =
        ValueParser::With("{x}{#g}{y}").ParseNamedParameters(growing, NamedValues{});
    const std::size_t keys = 8192 + (ValueParser::MaxLength - 4 * 8192 - 46) / 4;
    std::string expected = "{x}";
    for (std::size_t i = 0; i < keys; ++i)
        expected += "{#g}";
    expected += "{y}";
    EXPECT_EQ(grown, expected);
    // Many placeholders without values, and values between them, in one text.
    std::string text;
    std::string filled;
    for (int i = 0; i < 1000; ++i) {
        text += "{a}{v" + std::to_string(i) + "}@%1";
        filled += "A{v" + std::to_string(i) + "}7";
    }
    NamedValues named;
    named.Put("a", Value("A"));
    named.Put("@%1", Value("7"));
    EXPECT_EQ(ValueParser::With(text).ParseNamedParameters({}, named), filled);
    // Marks of an earlier pass inside the text a later pass copies around its fills.
    const TranslationMap nested = Keys({{"K", "b{v}c{#m}"}, {"M", "d{w}e{#n}"}, {"N", "f"}});
    EXPECT_EQ(ValueParser::With("{#k}-{#k}").ParseNamedParameters(nested, named),
              "b{v}cd{w}ef-b{v}cd{w}ef");
}

TEST(Placeholder, FromAMatch) {
    const auto matches = ValueParser::Matches("@%12 {#Key} {name}");
    ASSERT_EQ(matches.size(), 3u);
    const Placeholder positional = ValueParser::PlaceholderFrom(matches[0]);
    EXPECT_EQ(positional.Text, "@%12");
    EXPECT_EQ(positional.Position, 11);
    EXPECT_TRUE(positional.IsPositional());
    EXPECT_FALSE(positional.IsNamed());
    const Placeholder key = ValueParser::PlaceholderFrom(matches[1]);
    EXPECT_TRUE(key.IsTranslationKey);
    EXPECT_EQ(key.KeyName(), "KEY");
    EXPECT_FALSE(key.IsNamedParameter());
    EXPECT_EQ(key.Position, Placeholder::InvalidPosition);
    const Placeholder named = ValueParser::PlaceholderFrom(matches[2]);
    EXPECT_TRUE(named.IsNamedParameter());
    EXPECT_EQ(named.Name, "name");
    EXPECT_EQ(ValueParser::MissingValueMarkWith(3), "+++--->>>MissingValue:3");
}

}  // namespace
