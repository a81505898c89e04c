/*
 * Checks the shared helpers: a bag of subscriptions disposed together, a map whose lookups may
 * come back empty, and a JSON reader that collects errors. The reader answers a bad or missing
 * value with the caller's fallback and records an error, so one pass can report all the problems
 * it meets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/common/Disposer.h"
#include "src/common/Map.h"

using namespace tessvane::common;

namespace {

TEST(Disposer, DisposesInOrderEmptiesAndStaysUsable) {
    Disposer bag = Disposer::Create();
    bag.Dispose();  // empty: nothing happens
    std::vector<int> order;
    bag.Add(engine::rx::Subscription::Create([&] { order.push_back(1); }))
        .Add(engine::rx::Subscription::Create([&] { order.push_back(2); }));
    // Disposing also empties the bag, so the later call runs only what was added since.
    bag.Dispose();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(bag.Count(), 0u);
    auto later = engine::rx::Subscription::Create([&] { order.push_back(3); });
    AddTo(later, bag);
    bag.Dispose();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Map, GetPutRemoveSayMaybe) {
    auto m = DictionaryMap<std::string, int>::Of({Entry<std::string, int>::Create("a", 1)});
    EXPECT_EQ(m.Get("a"), 1);
    EXPECT_FALSE(m.Get("b"));
    m.Put("a", 2);
    EXPECT_EQ(m.Get("a"), 2);
    // Remove hands back the value it took out, and an empty result when the key is already gone.
    EXPECT_EQ(m.Remove("a"), 2);
    EXPECT_FALSE(m.Remove("a"));
    EXPECT_EQ(m.Count(), 0u);
}

}  // namespace

#include "src/common/Content.h"

namespace {

TEST(ContentReader, ErrorsNameTheFileAndThePath) {
    auto r = ContentReader::FromText("stages.json",
                                     R"({"stages":[{"weight":-1,"name":3}],"speed":"fast"})");
    // Below the minimum of 0, so the fallback 1 is returned; the value is not clamped to 0.
    EXPECT_EQ(r.Float("/stages/0/weight", 1, 0.0f), 1);
    EXPECT_EQ(r.String("/stages/0/name", "x"), "x");
    EXPECT_EQ(r.Float("/speed", 2), 2);
    EXPECT_EQ(r.Int("/missing", 5), 5);
    EXPECT_EQ(r.ArraySize("/stages"), 1u);
    // Errors stand in the order of the reads, so index 2 is the speed and 3 the missing key. The
    // array size read before this adds none.
    ASSERT_EQ(r.Errors().size(), 4u);
    EXPECT_NE(r.Errors()[0].find("stages.json: /stages/0/weight"), std::string::npos);
    EXPECT_NE(r.Errors()[2].find("/speed: must be a number"), std::string::npos);
    EXPECT_NE(r.Errors()[3].find("/missing: missing"), std::string::npos);
}

TEST(ContentReader, NumbersBeyondTheirTypeAreRefusedNotWrapped) {
    auto r = ContentReader::FromText(
        "tuning.json",
        R"({"far": 1e300, "under": -1e300, "huge": 18446744073709551615, "big": 3000000000,)"
        R"( "low": -3000000000, "fine": 12})");
    EXPECT_EQ(r.Float("/far", 1), 1);
    EXPECT_EQ(r.Float("/under", 2, -10.0f), 2);
    // Wrapped to a signed number this would be -1, which lies inside -5 to 5 and would pass the
    // bounds. The type's range therefore has to be tested before the caller's limits.
    EXPECT_EQ(r.Int("/huge", 3, -5, 5), 3) << "not read as -1";
    // Above 2147483647, the largest 32-bit integer; cut to 32 bits it would turn into -1294967296.
    EXPECT_EQ(r.Int("/big", 4), 4);
    EXPECT_EQ(r.Int("/low", 5), 5);
    EXPECT_EQ(r.Int("/fine", 0), 12);
    ASSERT_EQ(r.Errors().size(), 5u) << r.ErrorText();
    EXPECT_NE(r.Errors()[0].find("tuning.json: /far: 1e+300 is beyond the range of a float"),
              std::string::npos)
        << r.Errors()[0];
    EXPECT_NE(r.Errors()[2].find("/huge: 18446744073709551615 is beyond the range of an integer"),
              std::string::npos)
        << r.Errors()[2];
}

TEST(ContentReader, BrokenJsonIsOneClearError) {
    // Text that does not parse still yields a reader, which reports the failure through Ok and
    // ErrorText.
    auto r = ContentReader::FromText("tuning.json", "{ nope");
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.ErrorText().find("tuning.json: not valid JSON"), std::string::npos);
}

}  // namespace
