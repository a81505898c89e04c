// JSON read in full or refused with the place and the reason: numbers beyond a double
// are refused like syntax errors, never thrown out of the reader.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/JsonText.h"

namespace {

// The pointer has to match whole, an empty one standing for the top of the text, while the reason
// is just looked for inside the error, so a case can quote as much of the message as matters to
// it.
struct Refusal {
    const char* text;
    const char* pointer;
    const char* reason;
};

TEST(JsonText, RefusalsSayWhereAndWhy) {
    const std::vector<Refusal> cases = {
        {R"({"player": {"scrollVelocity": 1e400}})", "/player/scrollVelocity",
         "number overflow parsing '1e400' at line 1, column "},
        {R"({"a": -1e400})", "/a", "number overflow parsing '-1e400'"},
        {R"({"a": {"b": [1, 2, 1e400]}})", "/a/b/2", "number overflow"},
        {"[1e400]", "/0", "number overflow"},
        {R"({"a": [1, {"b": [[], 1e999]}]})", "/a/1/b/1", "number overflow"},
        {R"({"a~/b": 1e999})", "/a~0~1b", "number overflow"},
        {"{\n  \"a\": 1,\n  \"b\": 1e400\n}", "/b", "at line 3, column 12"},
        // Syntax errors: in a member, after a finished member, at the top.
        {R"({"a": {"b": tru}})", "/a/b", "syntax error"},
        {R"({"p": {"a": 1, nope}})", "/p", "syntax error"},
        {"{ nope", "", "parse error at line 1, column 4: syntax error"},
        {"", "", "syntax error"},
    };
    for (const Refusal& c : cases) {
        const engine::JsonText j = engine::ParseJson(c.text);
        EXPECT_FALSE(j.ok()) << c.text;
        EXPECT_TRUE(j.value.is_null()) << c.text;
        EXPECT_EQ(j.pointer, c.pointer) << c.text;
        EXPECT_NE(j.error.find(c.reason), std::string::npos) << c.text << " -> " << j.error;
        // The JSON library opens its messages with this tag; it must be gone from what the user
        // reads.
        EXPECT_EQ(j.error.find("[json.exception"), std::string::npos) << j.error;
    }
}

TEST(JsonText, ReadsWhatADoubleHoldsAndDescribesARefusalOnOneLine) {
    const engine::JsonText big = engine::ParseJson(R"({"a": 1e308, "b": [-1.5e-300]})");
    ASSERT_TRUE(big.ok()) << big.error;
    EXPECT_DOUBLE_EQ(big.value["a"].get<double>(), 1e308);

    const engine::JsonText bad = engine::ParseJson(R"({"stage": 1e400})");
    // rfind with position 0 can match at the very start alone, so this is a "begins with" check.
    EXPECT_EQ(bad.Describe("track/stages.json")
                  .rfind("track/stages.json: /stage: not valid JSON: number overflow", 0),
              0u)
        << bad.Describe("track/stages.json");
    // The failure is at the top, so the pointer is empty and its part is left out between the name
    // and the message.
    EXPECT_EQ(engine::ParseJson("{").Describe("a.json").rfind("a.json: not valid JSON: ", 0), 0u);
}

TEST(JsonText, AHostileTextIsNotQuotedBackInFull) {
    // An opening quote that is never closed makes one token of 100001 characters, which the error
    // must cut to stay below 300.
    const std::string unterminated = "\"" + std::string(100000, 'x');
    const engine::JsonText j = engine::ParseJson(unterminated);
    EXPECT_FALSE(j.ok());
    EXPECT_LT(j.error.size(), 300u);
}

}  // namespace
