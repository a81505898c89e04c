/*
 * Checks the easing functions as plain arithmetic, with no engine or frames involved. Evaluate is
 * held to fixed points: the two ends, the middle of symmetric curves, a table of known values and
 * the overshoot of the back and elastic shapes. Parse is then checked against several spellings
 * and against the text that Name gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tweening/Ease.h"

using namespace engine;

namespace {

// The end point and round trip tests loop over this table, so an ease left out of it is not
// covered by either.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
    Ease::InBack,      Ease::OutBack,   Ease::InOutBack,  Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(easing::Name(e)));
        EXPECT_NEAR(easing::Evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(easing::Evaluate(e, 1.0f), 1.0f, 1e-6f);
    }
}

// These curves join two mirrored halves at (0.5, 0.5), so any of them must give 0.5 there whatever
// its shape.
TEST(EaseTest, InOutEasesPassHalfWayAtHalfTime) {
    for (Ease e :
         {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
          Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce}) {
        SCOPED_TRACE(std::string(easing::Name(e)));
        EXPECT_NEAR(easing::Evaluate(e, 0.5f), 0.5f, 1e-5f);
    }
}

struct Midpoint {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, Midpoints) {
    // The values follow from the usual formulas. InExpo at 0.5 is 2^-5 = 0.03125, and OutExpo
    // mirrors it as 1 - 0.03125 = 0.96875. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125. InBack at
    // 0.5 is negative because the curve first dips below its start.
    const Midpoint table[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f}, {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Midpoint& m : table) {
        SCOPED_TRACE(std::string(easing::Name(m.ease)));
        EXPECT_NEAR(easing::Evaluate(m.ease, m.t), m.expected, 1e-5f);
    }
}

TEST(EaseTest, BackOvershootsAndElasticRings) {
    // Both begin at the far side of the range, so that the first samples replace them.
    float lowest = 1, highest = 0;
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        lowest = std::fmin(lowest, easing::Evaluate(Ease::InBack, t));
        highest = std::fmax(highest, easing::Evaluate(Ease::OutElastic, t));
    }
    EXPECT_LT(lowest, -0.09f);  // about 10% below the start
    EXPECT_GT(highest, 1.2f);
    // A larger overshoot dips further.
    EXPECT_LT(easing::Evaluate(Ease::InBack, 0.3f, 4.0f), easing::Evaluate(Ease::InBack, 0.3f));
}

TEST(EaseTest, ParsesNamesInTheUsualSpellings) {
    struct Case {
        const char* text;
        Ease expected;
    };
    const Case table[] = {
        {"OutQuad", Ease::OutQuad},
        {"outquad", Ease::OutQuad},
        {"Ease.InOutSine", Ease::InOutSine},
        {"in_out_cubic", Ease::InOutCubic},
        {"InCirc", Ease::InCirc},
        {"linear", Ease::Linear},
        {"OUTBOUNCE", Ease::OutBounce},
        {"in-elastic", Ease::InElastic},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.text);
        // Asserted rather than expected, because the next line dereferences the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(easing::Parse(c.text).has_value());
        EXPECT_EQ(*easing::Parse(c.text), c.expected);
    }
    EXPECT_FALSE(easing::Parse("Wobbly").has_value());
    EXPECT_FALSE(easing::Parse("").has_value());
    EXPECT_FALSE(easing::Parse("Custom").has_value());
}

TEST(EaseTest, NamesRoundTrip) {
    for (Ease e : kAll) {
        auto parsed = easing::Parse(easing::Name(e));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, e);
    }
}

}  // namespace
