/*
 * Takes the store address from SocialLinks once, at construction, and opens it on request; an
 * empty address gives a logged warning instead.
 */
#include "src/progression/AppRating.h"

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "src/progression/SocialLinks.h"

namespace tessvane::progression {

AppRating::AppRating() : url(SocialLinks::Get().storePage) {}

void AppRating::Rate() {
    if (url.empty()) {
        engine::Log::Warning("Unable to open URL, invalid OS");
        return;
    }
    engine::UrlOpener::Get().Open(url);
}

}  // namespace tessvane::progression
