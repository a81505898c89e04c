// Bakes the glyphs the shipped translation tables need from a fallback face into a small
// TrueType font, at build time, so the game ships that instead of the whole face.
//
//   fontsubset --face FONT --out OUT --family NAME --postscript NAME
//              [--license TEXT --license-url URL] [--except FONT]... [--after FONT]... TABLE...
//
// A character goes in when the face has it, unless every --except font has it too (the
// game's own font draws it) or an --after font has it (an earlier fallback face takes it).

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/fontsubset/TrueTypeSubset.h"

namespace {

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::optional<fontsubset::TrueTypeFont> Open(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        std::fprintf(stderr, "fontsubset: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    std::string error;
    auto font = fontsubset::TrueTypeFont::Parse(std::move(bytes), error);
    if (!font)
        std::fprintf(stderr, "fontsubset: %s: %s\n", path.c_str(), error.c_str());
    return font;
}

}  // namespace

int main(int argc, char** argv) {
    std::string face, out, family, postScript, license, licenseUrl;
    std::vector<std::string> except, after, tables;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--face" && hasValue)
            face = argv[++i];
        else if (a == "--out" && hasValue)
            out = argv[++i];
        else if (a == "--family" && hasValue)
            family = argv[++i];
        else if (a == "--postscript" && hasValue)
            postScript = argv[++i];
        else if (a == "--license" && hasValue)
            license = argv[++i];
        else if (a == "--license-url" && hasValue)
            licenseUrl = argv[++i];
        else if (a == "--except" && hasValue)
            except.emplace_back(argv[++i]);
        else if (a == "--after" && hasValue)
            after.emplace_back(argv[++i]);
        else if (!a.empty() && a[0] != '-')
            tables.push_back(a);
        else {
            std::fprintf(stderr, "fontsubset: unknown or incomplete option %s\n", a.c_str());
            return 2;
        }
    }
    if (face.empty() || out.empty() || family.empty() || postScript.empty() || tables.empty()) {
        std::fprintf(stderr,
                     "fontsubset: --face, --out, --family, --postscript and tables needed\n");
        return 2;
    }
    const auto source = Open(face);
    if (!source)
        return 1;
    std::vector<fontsubset::TrueTypeFont> exceptFonts, afterFonts;
    for (const auto* list : {&except, &after}) {
        for (const std::string& path : *list) {
            auto font = Open(path);
            if (!font)
                return 1;
            (list == &except ? exceptFonts : afterFonts).push_back(std::move(*font));
        }
    }
    std::set<char32_t> wanted;
    for (const std::string& path : tables) {
        std::vector<std::uint8_t> text;
        if (!ReadFile(path, text)) {
            std::fprintf(stderr, "fontsubset: cannot read %s\n", path.c_str());
            return 1;
        }
        for (char32_t cp : fontsubset::CodepointsOf(std::string(text.begin(), text.end()))) {
            bool everyExcept = !exceptFonts.empty();
            for (const auto& f : exceptFonts)
                everyExcept &= f.GlyphOf(cp) != 0;
            bool earlier = false;
            for (const auto& f : afterFonts)
                earlier |= f.GlyphOf(cp) != 0;
            if (!everyExcept && !earlier && source->GlyphOf(cp) != 0)
                wanted.insert(cp);
        }
    }
    const std::vector<std::uint8_t> subset =
        fontsubset::WriteSubset(*source, wanted, {family, postScript, license, licenseUrl});
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(subset.data()),
               static_cast<std::streamsize>(subset.size()));
    if (!file) {
        std::fprintf(stderr, "fontsubset: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("fontsubset: %s: %zu characters, %zu bytes (from %zu bytes of %s)\n", out.c_str(),
                wanted.size(), subset.size(), source->Bytes().size(), face.c_str());
    return 0;
}
