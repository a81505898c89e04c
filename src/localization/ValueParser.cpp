/*
 * Replaces the placeholders of one text, working on `buffer` in rounds. In each round FindMatches
 * lists the matches, Parse settles what each becomes by asking PlaceholderValueResolver, and
 * FillPass writes the new buffer; a placeholder without a value turns into a mark, which later
 * rounds do not look up again. When no match is left, or a limit stops the rounds,
 * ResetParametersWithoutValues puts the original placeholders back over the marks. The offsets in
 * `unresolved` count into the current `buffer`, so replacing one means renewing the other.
 */
#include "src/localization/ValueParser.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "src/localization/PlaceholderValueResolver.h"

namespace tessvane::localization {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// White space as the grammar means it: ASCII spaces and controls, and the Unicode
// separators (no-break space, ideographic space, ...).
bool IsWhiteSpace(char32_t c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// The end of a name starting at `from` (a position that is not a name character ends it),
// stopping short of `barrier`, the next mark: a mark is never part of a placeholder.
std::size_t NameEnd(std::string_view text, std::size_t from, std::size_t barrier) {
    std::size_t i = from;
    while (i < text.size() && i < barrier) {
        const char c = text[i];
        if (c == '{' || c == '}')
            break;
        // Decoded through a copy of the position, so that `i` still stands at the start of a white
        // space character when that ends the name.
        std::size_t next = i;
        if (IsWhiteSpace(engine::DecodeUtf8(text, next)))
            break;
        i = next;
    }
    return i;
}

// The match starting exactly at `i`, if one does.
std::optional<PlaceholderMatch> MatchAt(std::string_view text, std::size_t i, std::size_t barrier) {
    PlaceholderMatch m;
    m.Index = i;
    // No barrier is needed here: a mark begins with '+', which ends the run of digits. "@%12x"
    // gives position "12" and length 4.
    if (text[i] == '@' && i + 2 < text.size() && text[i + 1] == '%' && IsDigit(text[i + 2])) {
        std::size_t end = i + 2;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        m.Length = end - i;
        m.Position = std::string(text.substr(i + 2, end - i - 2));
    } else if (text[i] == '{') {
        // With the indicator first; "{#}" alone is then a name made of the indicator.
        const bool indicator = i + 1 < text.size() && text[i + 1] == '#';
        std::size_t nameStart = i + 1 + (indicator ? 1 : 0);
        std::size_t end = NameEnd(text, nameStart, barrier);
        if (indicator && end == nameStart) {
            nameStart = i + 1;
            end = NameEnd(text, nameStart, barrier);
        } else if (indicator) {
            m.IsTranslationKey = "#";
        }
        // An empty name, white space inside the braces, the end of the text or a mark before the
        // closing brace all mean no match. "{#key}" passes with name "key" and length 6.
        if (end == nameStart || end >= text.size() || text[end] != '}')
            return std::nullopt;
        m.Name = std::string(text.substr(nameStart, end - nameStart));
        m.Length = end + 1 - i;
    } else {
        return std::nullopt;
    }
    m.Value = std::string(text.substr(i, m.Length));
    return m;
}

// Matches never overlap: the scan goes on behind a match, or one byte further where none starts.
// In "{{b}}" the first brace fails and "{b}" matches at 1.
template <class Barrier>
void Scan(std::string_view text, Barrier nextBarrier, std::vector<PlaceholderMatch>& found) {
    found.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (auto m = MatchAt(text, i, nextBarrier(i))) {
            i += m->Length;
            found.push_back(std::move(*m));
        } else {
            ++i;
        }
    }
}

}  // namespace

ValueParser ValueParser::With(std::string_view text) {
    return ValueParser(text);
}

std::vector<PlaceholderMatch> ValueParser::Matches(std::string_view text) {
    std::vector<PlaceholderMatch> found;
    Scan(
        text, [](std::size_t) { return std::string_view::npos; }, found);
    return found;
}

void ValueParser::FindMatches(std::vector<PlaceholderMatch>& found) const {
    // `unresolved` is in text order and the scan only moves forward, so the next mark is
    // found by walking the list once.
    std::size_t next = 0;
    Scan(
        buffer,
        [this, &next](std::size_t from) {
            // A mark starting exactly at `from` still counts as the barrier. Without barriers
            // "{{b}}", once its "{b}" had become a mark, would read as a placeholder named after
            // the mark.
            while (next < unresolved.size() && unresolved[next].offset < from)
                ++next;
            return next < unresolved.size() ? unresolved[next].offset : std::string::npos;
        },
        found);
}

std::string ValueParser::ParsePositionalParameters(const TranslationMap& translationKeysMap,
                                                   const Values& positionalValues) {
    return Parse(translationKeysMap, nullptr, &positionalValues);
}

std::string ValueParser::ParseNamedParameters(const TranslationMap& translationKeysMap,
                                              const NamedValues& namedValuesMap) {
    return Parse(translationKeysMap, &namedValuesMap, nullptr);
}

Placeholder ValueParser::PlaceholderFrom(const PlaceholderMatch& match) {
    Placeholder p;
    p.Text = match.Value;
    p.Name = match.Name;
    p.IsTranslationKey = match.IsTranslationKey == Placeholder::TranslationKeyIndicator;
    p.Position = Placeholder::InvalidPosition;
    if (!match.Position.empty()) {
        int n = 0;
        const char* b = match.Position.data();
        const char* e = b + match.Position.size();
        const auto [end, ec] = std::from_chars(b, e, n);
        // Positions are written from 1 and used from 0: "@%3" gives 2. Digits too large for an int
        // keep InvalidPosition.
        if (ec == std::errc() && end == e)
            p.Position = n - 1;
    }
    return p;
}

std::string ValueParser::MissingValueMarkWith(int index) {
    return missingValueFlag + std::to_string(index);
}

void ValueParser::FillPass(const std::vector<PlaceholderMatch>& matches,
                           const std::vector<Filling>& fillings, std::size_t filledSize) {
    // One pass over the text builds the new one; the marks already in it keep their place
    // relative to the text around them.
    std::string out;
    out.reserve(filledSize);
    std::vector<Unresolved> marks;
    marks.reserve(unresolved.size() + matches.size());
    std::size_t copied = 0;
    std::size_t nextMark = 0;
    // Copies the untouched text up to `end` and takes the marks in it along. A mark's new offset
    // must be worked out before the append, while `copied` and out.size() name the same spot: with
    // "{a} " before a mark at 4 and "hello" filled in, that is 5 + (4 - 3) = 6.
    auto copyUpTo = [&](std::size_t end) {
        for (; nextMark < unresolved.size() && unresolved[nextMark].offset < end; ++nextMark) {
            Unresolved u = std::move(unresolved[nextMark]);
            u.offset = out.size() + (u.offset - copied);
            marks.push_back(std::move(u));
        }
        out.append(buffer, copied, end - copied);
        copied = end;
    };
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const PlaceholderMatch& m = matches[i];
        copyUpTo(m.Index);
        copied = m.Index + m.Length;
        const Filling& f = fillings[i];
        if (f.kind == Filling::Kind::Value) {
            out += f.value;
        } else if (f.kind == Filling::Kind::Mark) {
            marks.push_back({m.Value, out.size(), f.value.size()});
            out += f.value;
        } else {
            out.append(buffer, m.Index, m.Length);
        }
    }
    copyUpTo(buffer.size());
    buffer = std::move(out);
    unresolved = std::move(marks);
}

void ValueParser::ResetParametersWithoutValues() {
    std::string out;
    out.reserve(buffer.size());
    std::size_t copied = 0;
    for (const Unresolved& u : unresolved) {
        out.append(buffer, copied, u.offset - copied);
        out += u.text;
        // Steps over the mark by the mark's length, not that of the placeholder just written.
        copied = u.offset + u.length;
    }
    out.append(buffer, copied, std::string::npos);
    buffer = std::move(out);
}

std::string ValueParser::Parse(const TranslationMap& translationKeysMap,
                               const NamedValues* namedValuesMap, const Values* positionalValues) {
    const std::string original = buffer;
    std::vector<PlaceholderMatch> matches;
    FindMatches(matches);
    std::vector<Filling> fillings;
    int passes = 0;
    bool cut = false;
    while (!matches.empty() && !cut) {
        if (++passes > MaxPasses) {
            cut = true;
            break;
        }
        // Decided from the last match to the first, as the length bound has always been
        // counted; the text is then built once, from the first.
        fillings.assign(matches.size(), Filling{});
        std::size_t size = buffer.size();
        // Numbering goes on from the marks already in the text. As the walk runs backwards, two
        // missing values in "{a} {b}" give "{b}" number 0 and "{a}" number 1; nothing here looks a
        // mark up by its number.
        int marksHandedOut = static_cast<int>(unresolved.size());
        for (std::size_t i = matches.size(); i-- > 0;) {
            const PlaceholderMatch& m = matches[i];
            std::optional<std::string> value = PlaceholderValueResolver::GetValueForPlaceholder(
                PlaceholderFrom(m), translationKeysMap, namedValuesMap, positionalValues);
            // An empty string is still a value and removes the placeholder; only nullopt makes a
            // mark.
            if (value) {
                // With 60000 bytes and a 3-byte placeholder, a 6000-byte value would make 65997,
                // over the 65536 allowed, so the placeholder is kept. The loop goes on, as a
                // shorter value further left may still fit.
                if (size - m.Length + value->size() > MaxLength) {
                    cut = true;
                    continue;
                }
                size = size - m.Length + value->size();
                fillings[i] = {Filling::Kind::Value, std::move(*value)};
            } else {
                std::string mark = MissingValueMarkWith(marksHandedOut++);
                size = size - m.Length + mark.size();
                fillings[i] = {Filling::Kind::Mark, std::move(mark)};
            }
        }
        // Runs even when cut, so the values that did fit are in the result.
        FillPass(matches, fillings, size);
        if (!cut)
            FindMatches(matches);
    }
    if (cut) {
        // `passes` is already 17 when the pass limit stopped the loop, hence the min.
        engine::Log::Warning("Translator: the placeholders of \"" + original.substr(0, 80) +
                             "\" keep bringing new ones; left as written after " +
                             std::to_string(std::min(passes, MaxPasses)) + " passes");
    }
    ResetParametersWithoutValues();
    // The offsets no longer fit the restored text. `buffer` itself keeps the result, so a second
    // parse would start from the filled text.
    unresolved.clear();
    return buffer;
}

}  // namespace tessvane::localization
