/*
 * Reads the translator's settings from JSON text. It starts from the defaults and replaces one
 * member at a time, so a bad member is logged and leaves the others in effect.
 */
#include "src/localization/TranslatorConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace tessvane::localization {

namespace {

// Resource paths and language codes: letters, digits, '_', '-' and, for paths, '/'.
bool Safe(const std::string& value, bool path) {
    if (value.empty() || value.size() > 128 || value.find("..") != std::string::npos)
        return false;
    for (const char c : value) {
        // A dot is not in the set, so "Languages/en.csv" is refused; a slash passes only for
        // paths.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || (path && c == '/');
        if (!ok)
            return false;
    }
    // front needs a non-empty text, which the first test ensures. "Translator/Languages" passes
    // and "/Translator" does not.
    return value.front() != '/';
}

}  // namespace

TranslatorConfig TranslatorConfig::FromText(const std::string& text, const std::string& name) {
    TranslatorConfig config;
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so ends
    // in the branch below.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object()) {
        engine::Log::Error(name + ": not a JSON object; the defaults apply");
        return config;
    }
    auto read = [&](const char* member, std::string& field, bool path, bool mayBeEmpty) {
        const auto it = root.find(member);
        if (it == root.end())
            return;
        if (!it->is_string()) {
            engine::Log::Error(name + ": /" + member + ": must be a text");
            return;
        }
        const std::string value = it->get<std::string>();
        // Safe refuses an empty text, so the flag is what lets a member be switched off by "".
        if ((mayBeEmpty && value.empty()) || Safe(value, path))
            field = value;
        else
            engine::Log::Error(name + ": /" + member + ": not a resource name: " + value);
    };
    // The flags say whether slashes are allowed and whether the text may be empty; only the
    // templates path may be.
    read("FilesPath", config.FilesPath, true, false);
    read("FallbackLanguage", config.FallbackLanguage, false, false);
    read("TextTemplatesPath", config.TextTemplatesPath, true, true);
    return config;
}

}  // namespace tessvane::localization
