/*
 * Fills a share request with the caller's text and the configured link and hands it to the
 * platform's share sheet.
 */
#include "src/progression/AppSharer.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/ShareSheet.h"
#include "src/progression/SocialLinks.h"

namespace tessvane::progression {

std::string AppSharer::Url() {
    return SocialLinks::Get().shareUrl;
}

void AppSharer::ShareUrl(const std::string& text) {
    engine::ShareRequest request;
    request.text = text;
    request.url = Url();
    // The touch position is read only while an engine is current; otherwise the anchor keeps its
    // default.
    if (engine::Engine::HasCurrent()) {
        const engine::Vector3 touch = engine::Input::mousePosition();
        request.anchor = {touch.x, touch.y};
    }
    engine::ShareSheet::Get().Share(request);
}

}  // namespace tessvane::progression
