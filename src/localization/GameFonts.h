#pragma once

#include <string>
#include <vector>

namespace tessvane::localization {

// The fonts the tables' characters beyond DejaVu's come from: the fallback faces cut down
// at build time to those characters (tools/fontsubset), never the whole faces. They are
// in the build's font folder, or in $TV_FONTS_DIR when that is set.
class GameFonts {
  public:
    static std::string Folder();
    static std::vector<std::string> FallbackFaces();
    // Makes them the fonts' fallback faces, once, unless some are set already.
    static void Install();
};

}  // namespace tessvane::localization
