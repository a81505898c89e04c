/*
 * Locates the fallback fonts and registers them with the engine; the environment variable wins
 * over the compiled-in folder only when it is not empty.
 */
#include "src/localization/GameFonts.h"

#include <cstdlib>

#include "engine/render/Font.h"

namespace tessvane::localization {

std::string GameFonts::Folder() {
    if (const char* env = std::getenv("TV_FONTS_DIR"); env && *env)
        return env;
    return TV_FONTS_DIR;
}

std::vector<std::string> GameFonts::FallbackFaces() {
    // Chinese and Japanese first, Korean after (the first face's have no Hangul).
    const std::string folder = Folder();
    return {folder + "/tessvane-cjk.ttf", folder + "/tessvane-hangul.ttf"};
}

void GameFonts::Install() {
    static bool installed = false;
    if (installed)
        return;
    // Set even when other faces are already in place, so later calls do not check again.
    installed = true;
    if (engine::Font::FallbackFaces().empty())
        engine::Font::SetFallbackFaces(FallbackFaces());
}

}  // namespace tessvane::localization
