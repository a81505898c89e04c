/*
 * Shares by copying the request's text and link to the clipboard, then shows a toast saying
 * whether the copy worked.
 */
#include "engine/platform/ShareSheet.h"

#include <utility>

#include "engine/platform/Clipboard.h"
#include "engine/platform/ServiceSlot.h"
#include "engine/platform/Toast.h"

namespace engine {

ShareSheet& ShareSheet::Get() {
    return ServiceSlot<ShareSheet, ClipboardShareSheet>::Get();
}

void ShareSheet::Set(std::shared_ptr<ShareSheet> sheet) {
    ServiceSlot<ShareSheet, ClipboardShareSheet>::Set(std::move(sheet));
}

// The newline is added only when both parts are there; with both empty the result is an empty
// string.
std::string ClipboardShareSheet::ClipboardText(const ShareRequest& request) {
    if (request.url.empty())
        return request.text;
    if (request.text.empty())
        return request.url;
    return request.text + "\n" + request.url;
}

void ClipboardShareSheet::Share(const ShareRequest& request) {
    const bool copied = Clipboard::Get().SetText(ClipboardText(request));
    // Asked at each share, so a change in the game's words shows in the next toast.
    const ShareSheetTexts texts = options_.texts ? options_.texts() : ShareSheetTexts{};
    Toast::Show(copied ? texts.copied : texts.notCopied, options_.toastSeconds);
}

}  // namespace engine
