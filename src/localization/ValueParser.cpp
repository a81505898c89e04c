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

template <class Barrier>
std::vector<PlaceholderMatch> Scan(std::string_view text, Barrier nextBarrier) {
    std::vector<PlaceholderMatch> found;
    std::size_t i = 0;
    while (i < text.size()) {
        if (auto m = MatchAt(text, i, nextBarrier(i))) {
            i += m->Length;
            found.push_back(std::move(*m));
        } else {
            ++i;
        }
    }
    return found;
}

}  // namespace

ValueParser ValueParser::With(std::string_view text) {
    return ValueParser(text);
}

std::vector<PlaceholderMatch> ValueParser::Matches(std::string_view text) {
    return Scan(text, [](std::size_t) { return std::string_view::npos; });
}

std::vector<PlaceholderMatch> ValueParser::FindMatches() const {
    // `unresolved` is in no particular order; a text has few of them.
    return Scan(buffer, [this](std::size_t from) {
        std::size_t barrier = std::string::npos;
        for (const Unresolved& u : unresolved) {
            if (u.offset >= from)
                barrier = std::min(barrier, u.offset);
        }
        return barrier;
    });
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
        if (ec == std::errc() && end == e)
            p.Position = n - 1;
    }
    return p;
}

std::string ValueParser::MissingValueMarkWith(int index) {
    return missingValueFlag + std::to_string(index);
}

void ValueParser::ReplaceMatch(const PlaceholderMatch& match, const std::string& withValue) {
    buffer.replace(match.Index, match.Length, withValue);
    const auto delta =
        static_cast<std::ptrdiff_t>(withValue.size()) - static_cast<std::ptrdiff_t>(match.Length);
    for (Unresolved& u : unresolved) {
        if (u.offset > match.Index)
            u.offset = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(u.offset) + delta);
    }
}

void ValueParser::ResetParametersWithoutValues(
    const std::vector<Unresolved>& matchesWithoutValues) {
    std::vector<Unresolved> byOffset = matchesWithoutValues;
    std::sort(byOffset.begin(), byOffset.end(),
              [](const Unresolved& a, const Unresolved& b) { return a.offset > b.offset; });
    for (const Unresolved& u : byOffset)
        buffer.replace(u.offset, u.length, u.text);
}

std::string ValueParser::Parse(const TranslationMap& translationKeysMap,
                               const NamedValues* namedValuesMap, const Values* positionalValues) {
    const std::string original = buffer;
    std::vector<PlaceholderMatch> matches = FindMatches();
    int passes = 0;
    bool cut = false;
    while (!matches.empty() && !cut) {
        if (++passes > MaxPasses) {
            cut = true;
            break;
        }
        for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
            const Placeholder placeholder = PlaceholderFrom(*m);
            const std::optional<std::string> value =
                PlaceholderValueResolver::GetValueForPlaceholder(placeholder, translationKeysMap,
                                                                 namedValuesMap, positionalValues);
            if (value) {
                if (buffer.size() - m->Length + value->size() > MaxLength) {
                    cut = true;
                    continue;
                }
                ReplaceMatch(*m, *value);
            } else {
                const std::string mark = MissingValueMarkWith(static_cast<int>(unresolved.size()));
                ReplaceMatch(*m, mark);
                unresolved.push_back({m->Value, m->Index, mark.size()});
            }
        }
        if (!cut)
            matches = FindMatches();
    }
    if (cut) {
        engine::Log::Warning("Translator: the placeholders of \"" + original.substr(0, 80) +
                             "\" keep bringing new ones; left as written after " +
                             std::to_string(std::min(passes, MaxPasses)) + " passes");
    }
    ResetParametersWithoutValues(unresolved);
    unresolved.clear();
    return buffer;
}

}  // namespace tessvane::localization
