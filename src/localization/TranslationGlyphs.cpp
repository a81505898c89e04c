/*
 * Checks whether the interface fonts can draw a translator's texts, and passes the characters of
 * those texts on to be baked. Both jobs start from the same sorted set of distinct characters,
 * taken from the texts and not from the keys. Undrawable answers with a message for the log or the
 * caller, and an empty one means that nothing stands against the table.
 */
#include "src/localization/TranslationGlyphs.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/Font.h"

namespace tessvane::localization {

namespace {

// Every character of every text, sorted, without the ones that need no glyph.
std::u32string Characters(const DefaultTranslator& translator) {
    std::u32string all;
    for (const auto& [key, text] : translator.Translation()) {
        // The loop has no step of its own: DecodeUtf8 moves i past the character it reads.
        for (std::size_t i = 0; i < text.size();) {
            const char32_t cp = engine::DecodeUtf8(text, i);
            if (cp > ' ')
                all.push_back(cp);
        }
    }
    // unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

std::vector<engine::FontPtr> InterfaceFonts() {
    std::vector<engine::FontPtr> fonts;
    // Regular first, then bold; a weight with no font is left out.
    for (const bool bold : {false, true}) {
        if (engine::FontPtr font = engine::Font::Default(bold))
            fonts.push_back(font);
    }
    return fonts;
}

std::string Describe(const std::u32string& missing) {
    std::string text;
    // Five missing characters give four codes and then " and 1 more"; none give an empty text.
    const std::size_t shown = std::min<std::size_t>(missing.size(), 4);
    for (std::size_t i = 0; i < shown; ++i) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%sU+%04X", i ? " " : "",
                      static_cast<unsigned>(missing[i]));
        text += buffer;
    }
    if (missing.size() > shown)
        text += " and " + std::to_string(missing.size() - shown) + " more";
    return text;
}

}  // namespace

std::string TranslationGlyphs::Undrawable(const DefaultTranslator& translator) {
    const std::vector<engine::FontPtr> fonts = InterfaceFonts();
    if (fonts.empty())
        return {};
    const std::u32string characters = Characters(translator);
    std::u32string missing;
    std::size_t extra = 0;
    for (const char32_t cp : characters) {
        // Both flags need every font to agree: a character that only the regular weight can draw
        // counts as missing.
        bool drawable = true;
        bool builtIn = true;
        for (const engine::FontPtr& font : fonts) {
            builtIn = builtIn && font->HasGlyph(cp);
            drawable = drawable && font->CanDraw(cp);
        }
        if (!drawable)
            missing.push_back(cp);
        else if (!builtIn)
            ++extra;
    }
    // Missing characters are reported before the limit is looked at; 1024 extra ones still pass
    // and 1025 do not.
    if (missing.empty() && extra > MaxExtraCharacters)
        return std::to_string(extra) + " characters beyond the fonts' own, more than " +
               std::to_string(MaxExtraCharacters);
    return Describe(missing);
}

void TranslationGlyphs::Prepare(const DefaultTranslator& translator,
                                engine::Font::ExtraCodepointsRequest& glyphs) {
    std::u32string characters = Characters(translator);
    // The list is sorted, so the cut drops the highest code points.
    if (characters.size() > engine::Font::MaxExtraCodepoints)
        characters.resize(engine::Font::MaxExtraCodepoints);
    glyphs.Set(std::move(characters));
}

}  // namespace tessvane::localization
