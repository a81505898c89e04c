/*
 * Formats scores in compact form and drives the labels that show them. A number is scaled to
 * millions or thousands or left whole, rounded by FormatPattern and given its suffix. The label
 * methods attach a ScoreCounter to the label's object and give it a callback that formats each
 * step and fills it into the pattern.
 */
#include "src/progression/ScoreUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "src/progression/ScoreCounter.h"

namespace tessvane::progression {

namespace {

// A .NET custom numeric pattern of the forms used here: "0.##", "0.#", "#".
// Like .NET, the double is first cut to 15 significant digits and that decimal text
// is rounded half away from zero, so 12.345 (stored as 12.34499...) shows as 12.35.
std::string FormatPattern(double value, std::string_view pattern) {
    // A leading '0' in the pattern demands an integer digit, so a half shows as "0.5"; with "#" a
    // zero gives an empty string.
    const bool intDigitRequired = !pattern.empty() && pattern.front() == '0';
    const auto dot = pattern.find('.');
    const int maxDecimals =
        dot == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);

    std::string digits;
    int pointAt = 0;  // digits before the decimal point
    if (value != 0.0 && std::isfinite(value)) {
        char buf[32];
        // Scientific form with 14 decimals gives exactly 15 significant digits. 12.345 becomes
        // "1.23450000000000e+01", so the digits are 12345 and zeros, and pointAt is 1 + 1 = 2.
        std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
        // "d.dddddddddddddde[+-]XX"
        digits.push_back(buf[0]);
        for (const char* p = buf + 2; *p && *p != 'e'; ++p)
            digits.push_back(*p);
        pointAt = std::atoi(std::strchr(buf, 'e') + 1) + 1;

        // Number of digits to keep. For 12.345 with two decimals it is 4: the fifth digit, 5,
        // rounds 1234 up to 1235, shown as 12.35. A negative count means the value lies too far
        // below the last decimal to round up to it.
        const int cut = pointAt + maxDecimals;
        if (cut < 0) {
            digits.clear();
        } else if (cut < static_cast<int>(digits.size())) {
            const bool up = digits[static_cast<std::size_t>(cut)] >= '5';
            digits.resize(static_cast<std::size_t>(cut));
            if (up) {
                int i = cut - 1;
                // Carries through nines. 9.999 with one decimal keeps "99", which turns to "00";
                // the inserted 1 makes "100" and pointAt moves from 1 to 2, giving 10.
                while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                    digits[static_cast<std::size_t>(i)] = '0';
                    --i;
                }
                if (i >= 0) {
                    ++digits[static_cast<std::size_t>(i)];
                } else {
                    digits.insert(digits.begin(), '1');
                    ++pointAt;
                }
            }
        }
        // Drops trailing zeros of the fraction only; the pointAt bound keeps those of a whole
        // number such as 120.
        while (!digits.empty() && digits.back() == '0' &&
               static_cast<int>(digits.size()) > pointAt) {
            digits.pop_back();
        }
        // A value that rounded away to zero is cleared, which also keeps a minus sign off it.
        if (digits.find_first_not_of('0') == std::string::npos)
            digits.clear();
    }

    std::string integer;
    std::string fraction;
    if (!digits.empty()) {
        if (pointAt > 0) {
            const auto n = static_cast<std::size_t>(pointAt);
            integer = digits.substr(0, std::min(n, digits.size()));
            if (n > digits.size())
                integer.append(n - digits.size(), '0');
            if (n < digits.size())
                fraction = digits.substr(n);
        } else {
            // Zeros between the point and the first digit: digits "5" with pointAt -1 give the
            // fraction "05".
            fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
        }
    }
    std::string out;
    if (value < 0 && !digits.empty())
        out.push_back('-');
    if (integer.empty() && intDigitRequired)
        out.push_back('0');
    out += integer;
    if (!fraction.empty()) {
        out.push_back('.');
        out += fraction;
    }
    return out;
}

// `pattern` with every "{0}" replaced by `value`.
std::string Fill(std::string_view pattern, const std::string& value) {
    static constexpr std::string_view kSlot = "{0}";
    std::string out;
    out.reserve(pattern.size() + value.size());
    std::size_t from = 0;
    // The search resumes after each slot in the pattern, so inserted text is never scanned again.
    // A pattern without a slot comes back unchanged.
    for (std::size_t at = pattern.find(kSlot); at != std::string_view::npos;
         at = pattern.find(kSlot, from)) {
        out.append(pattern.substr(from, at - from));
        out += value;
        from = at + kSlot.size();
    }
    out.append(pattern.substr(from));
    return out;
}

}  // namespace

std::string ScoreUtil::FormatNumber(int num) {
    return FormatNumber(num, 10000, NUMBER_FORMAT);
}

std::string ScoreUtil::FormatNumber(long long num) {
    return FormatNumber(static_cast<int>(static_cast<std::int32_t>(num)));
}

std::string ScoreUtil::ShortFormatNumber(int num) {
    return FormatNumber(num, 1000, SHORT_FORMAT);
}

// 1234567 becomes 1.23M and 12345 becomes 12.35K. Values under `minToConvert`, negative ones
// included, are written in full.
std::string ScoreUtil::FormatNumber(int num, int minToConvert, std::string_view format) {
    std::string text;
    if (num > 999999) {
        text = FormatPattern(num / 1000000.0, format) + std::string(M_STR);
    } else if (num >= minToConvert) {
        text = FormatPattern(num / 1000.0, format) + std::string(K_STR);
    } else {
        text = FormatPattern(num, SHARP_STR);
    }
    return trimRightZeros(std::move(text));
}

std::string ScoreUtil::trimRightZeros(std::string number) {
    // Zero formatted with "#" arrives here empty and becomes "0".
    if (number.empty())
        return std::string(ZERO);
    // Without a point the zeros are part of the number: 100 must not become 1.
    if (number.find(DOT) == std::string::npos)
        return number;
    while (!number.empty() && number.back() == '0')
        number.pop_back();
    while (!number.empty() && number.back() == '.')
        number.pop_back();
    return number;
}

progression::ScoreCounter& ScoreUtil::GetOrCreateScoreCounter(engine::ui::Text& labelToUpdate) {
    return labelToUpdate.gameObject().GetOrAddComponent<progression::ScoreCounter>();
}

progression::ScoreCounter& ScoreUtil::InitScore(engine::GameObject& object, int value) {
    progression::ScoreCounter& counter = object.GetOrAddComponent<progression::ScoreCounter>();
    counter.InitScore(value);
    return counter;
}

// The counter belongs to the label's object, so this and the object overload reach the same one.
progression::ScoreCounter& ScoreUtil::InitScore(engine::ui::Text& label, int value) {
    return InitScore(label.gameObject(), value);
}

void ScoreUtil::UpdateLabelWithCounter(engine::ui::Text& label, int newScore,
                                       std::string_view pattern) {
    UpdateLabel(label, newScore, pattern, [](int n) { return FormatNumber(n); });
}

void ScoreUtil::UpdateLabelWithShortFormatCounter(engine::ui::Text& label, int newScore,
                                                  std::string_view pattern) {
    UpdateLabel(label, newScore, pattern, &ShortFormatNumber);
}

// The callback outlives this call, running for as long as the count does. It therefore owns a copy
// of the pattern and holds the label through a Ref, which is tested at each step in case the label
// is gone.
void ScoreUtil::UpdateLabel(engine::ui::Text& label, int newScore, std::string_view pattern,
                            std::string (*format)(int)) {
    engine::Ref<engine::ui::Text> target(label);
    GetOrCreateScoreCounter(label).CountTo(
        newScore, [target, pattern = std::string(pattern), format](int value) {
            if (engine::ui::Text* text = target.get())
                text->text = Fill(pattern, format(value));
        });
}

}  // namespace tessvane::progression
