/*
 * Reads the game's web addresses out of a JSON content file, checks them and keeps what passes.
 * Read does the work for both entry points: Get loads the file once and logs its problems, while
 * FromText parses given text and leaves the problems in the result.
 */
#include "src/progression/SocialLinks.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "src/common/Content.h"

namespace tessvane::progression {

namespace {

constexpr const char* kFile = "social.json";

// Letters, digits, '.' and '_' need no escaping in an address, and a '/' or '?' cannot get in
// through the id.
bool IsApplicationId(const std::string& id) {
    return !id.empty() && id.size() <= 150 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_';
    });
}

SocialLinks Read(common::ContentReader& r) {
    SocialLinks links;
    links.shareUrl = r.String("/shareUrl");
    if (!links.shareUrl.empty() && !engine::IsWebUrl(links.shareUrl)) {
        r.Fail("/shareUrl", "must be an http or https address");
        links.shareUrl.clear();
    }
    const std::string pattern = r.String("/storePagePattern");
    const std::string id = r.String("/applicationId");
    // An empty id is not reported here; it fails the test further down, so storePage simply stays
    // empty.
    if (!id.empty() && !IsApplicationId(id))
        r.Fail("/applicationId", "must be letters, digits, '.' and '_'");
    const std::size_t mark = pattern.find("{0}");
    if (!pattern.empty() && mark == std::string::npos)
        r.Fail("/storePagePattern", "must hold {0} where the application id goes");
    if (mark != std::string::npos && IsApplicationId(id)) {
        std::string page = pattern;
        // The 3 is the length of "{0}": "a/{0}/b" with id "my.game" becomes "a/my.game/b". Only
        // the first mark is replaced.
        page.replace(mark, 3, id);
        if (engine::IsWebUrl(page))
            links.storePage = page;
        else
            r.Fail("/storePagePattern", "must make an http or https address");
    }
    // Taken last, so that it holds what every Fail call above added.
    links.problems = r.Errors();
    return links;
}

}  // namespace

SocialLinks SocialLinks::FromText(const std::string& text) {
    common::ContentReader r = common::ContentReader::FromText(kFile, text);
    return Read(r);
}

const SocialLinks& SocialLinks::Get() {
    static const SocialLinks links = [] {
        common::ContentReader r = common::ContentReader::Load(kFile);
        SocialLinks read = Read(r);
        for (const std::string& problem : read.problems)
            engine::Log::Error(problem);
        return read;
    }();
    return links;
}

}  // namespace tessvane::progression
