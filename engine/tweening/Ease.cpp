/*
 * Holds the easing curves and the text names for them. Evaluate picks one closed formula by enum
 * value, keeps no state between calls and leans on small helpers for the bounce and elastic
 * shapes. Parse and Name both work from kNames, whose index is the enum value, so that table and
 * the enum in Ease.h have to change together. The InOut curves are at 0.5 when t is 0.5, so their
 * two halves join without a jump.
 */
#include "engine/tweening/Ease.h"

#include <array>
#include <cmath>
#include <string>

namespace engine::easing {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas joined end to end. 7.5625 is 2.75 squared, so the first reaches 1 at t = 1/2.75;
// each later one is shifted to its own centre and lifted so that it touches 1 at both ends. At t =
// 0.5 the second applies: 0.5 - 0.5455 = -0.0455, giving 0.0156 + 0.75, about 0.766.
float OutBounce(float t) {
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The same bounce mirrored in time and value: InBounce(0.5) is 1 - OutBounce(0.5), about 0.234.
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// Phase shift of the elastic wave; an amplitude below 1 cannot reach the end value
// and is raised to 1, as the classic equations do.
float ElasticShift(float& amplitude, float period) {
    if (amplitude < 1.0f) {
        // Written back through the reference, because the caller must scale its wave by the same
        // amplitude the shift was worked out for. The quarter period is what the formula below
        // gives for an amplitude of 1.
        amplitude = 1.0f;
        return period / 4.0f;
    }
    // Chosen so that the amplitude times the sine of the shift is 1, which makes the wave meet the
    // end value. An amplitude of 2 with a period of 0.3 gives asin(0.5) / 2pi * 0.3 = 0.025.
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

constexpr std::array<std::string_view, static_cast<std::size_t>(Ease::Custom) + 1> kNames = {
    "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
    "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
    "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
    "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
    "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
    "OutBounce",  "InOutBounce",  "Custom",
};

std::string Normalize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '_' || c == '-' || c == ' ')
            continue;
        out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    // Tested after the loop, when the text is lower case and free of separators, so
    // "EASE.Out_Quad" is "ease.outquad" by now and ends as "outquad".
    if (out.rfind("ease.", 0) == 0)
        out.erase(0, 5);
    return out;
}

}  // namespace

float Evaluate(Ease ease, float t, float s, float period) {
    switch (ease) {
        case Ease::Unset:
        case Ease::Custom:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f)
                return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f)
                return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f)
                return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }
        case Ease::InExpo:
            // The power alone is still about 0.001 at t = 0, so the start is returned outright.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f)
                return 0.0f;
            if (t >= 1.0f)
                return 1.0f;
            if (t < 0.5f)
                return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
            return 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
        case Ease::InCirc:
            // A t slightly past 1 would put a negative number under the root and yield NaN; fmax
            // holds it at 0.
            return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
        }
        case Ease::InOutCirc: {
            if (t < 0.5f)
                return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f);
        }
        case Ease::InElastic: {
            if (t <= 0.0f)
                return 0.0f;
            if (t >= 1.0f)
                return 1.0f;
            const float p = period > 0.0f ? period : kDefaultPeriod;
            float a = s;
            const float shift = ElasticShift(a, p);
            const float u = t - 1.0f;
            return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (t <= 0.0f)
                return 0.0f;
            if (t >= 1.0f)
                return 1.0f;
            const float p = period > 0.0f ? period : kDefaultPeriod;
            float a = s;
            const float shift = ElasticShift(a, p);
            return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t <= 0.0f)
                return 0.0f;
            if (t >= 1.0f)
                return 1.0f;
            // The default period is stretched to 0.45 here, where u runs from -1 to 1.
            const float p = period > 0.0f ? period : kDefaultPeriod * 1.5f;
            float a = s;
            const float shift = ElasticShift(a, p);
            const float u = 2.0f * t - 1.0f;
            if (u < 0.0f)
                return -0.5f * (a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * kTwoPi / p));
            return a * std::pow(2.0f, -10.0f * u) * std::sin((u - shift) * kTwoPi / p) * 0.5f +
                   1.0f;
        }
        case Ease::InBack:
            // Dips below 0 before it rises: with s = 1.70158 and t = 0.2 it gives 0.04 * (0.540 -
            // 1.702), about -0.046.
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            const float k = s * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f)
                return 0.5f * (u * u * ((k + 1.0f) * u - k));
            u -= 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? InBounce(t * 2.0f) * 0.5f : OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    }
    // Reached only by a value outside the enum. With no default label above, a compiler can warn
    // when a new ease has no case.
    return t;
}

std::optional<Ease> Parse(std::string_view name) {
    const std::string wanted = Normalize(name);
    for (std::size_t i = static_cast<std::size_t>(Ease::Linear);
         i < static_cast<std::size_t>(Ease::Custom); ++i) {
        // The table entry goes through the same folding as the input, so both sides compare in one
        // form. Unknown text runs off the end of the loop and gives nullopt.
        if (Normalize(kNames[i]) == wanted)
            return static_cast<Ease>(i);
    }
    return std::nullopt;
}

std::string_view Name(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    // A negative value wraps to a huge index, so this one test covers both ends.
    return i < kNames.size() ? kNames[i] : std::string_view("Unset");
}

}  // namespace engine::easing
