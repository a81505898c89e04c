#pragma once

#include <string>

#include "engine/render/Font.h"
#include "src/localization/DefaultTranslator.h"

namespace tessvane::localization {

// Whether the interface's fonts can draw a translator's texts, and getting them ready to.
class TranslationGlyphs {
  public:
    // A table may use at most this many characters beyond the fonts' built-in ranges: they
    // all go in the glyph atlas.
    static constexpr std::size_t MaxExtraCharacters = 1024;

    // The characters of the texts that no font can draw ("U+3042 U+3044 and 3 more"), or
    // empty when all can be (or when there are no fonts at all, so nothing is drawn in any
    // language).
    static std::string Undrawable(const DefaultTranslator& translator);
    // Has the fonts bake every character of the texts, through `glyphs`.
    static void Prepare(const DefaultTranslator& translator,
                        engine::Font::ExtraCodepointsRequest& glyphs);
};

}  // namespace tessvane::localization
