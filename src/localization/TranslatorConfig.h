#pragma once

#include <string>

namespace tessvane::localization {

// Where the tables live and which language underlies the others; the resource
// "Translator/config" (JSON, every member optional).
struct TranslatorConfig {
    std::string FilesPath = "Translator/Languages";
    std::string FallbackLanguage = "en";
    // An optional table of shared texts under every language; empty for none.
    std::string TextTemplatesPath;

    // A member that is not a text, or names a path outside the resources, is logged with
    // its name and keeps its default.
    static TranslatorConfig FromText(const std::string& text, const std::string& name);
};

}  // namespace tessvane::localization
