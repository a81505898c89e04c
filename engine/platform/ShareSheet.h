#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// What is shared: a text, the link that goes with it, and where on the screen (pixels,
// from the bottom left) the sheet's popover points on a tablet.
struct ShareRequest {
    std::string text;
    std::string url;
    Vector2 anchor{0, 0};
};

// The words of the local sheet's confirmation; the game gives them in the player's language.
struct ShareSheetTexts {
    std::string copied = "Copied to the clipboard";
    std::string notCopied = "Could not copy to the clipboard";
};

// The platform's share sheet. What the player does with it is not reported back.
class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    virtual void Share(const ShareRequest& request) = 0;

    // The current engine's sheet; the clipboard one unless another was installed.
    static ShareSheet& Get();
    static void Set(std::shared_ptr<ShareSheet> sheet);
};

// A desktop has no share sheet: the text and the link go to the clipboard, and a toast
// says whether they did.
class ClipboardShareSheet final : public ShareSheet {
  public:
    struct Options {
        float toastSeconds = 2.0f;
        // Asked at each share; the English words when empty.
        std::function<ShareSheetTexts()> texts;
    };

    ClipboardShareSheet() = default;
    explicit ClipboardShareSheet(Options options) : options_(std::move(options)) {}

    void Share(const ShareRequest& request) override;
    // What goes to the clipboard for `request`.
    static std::string ClipboardText(const ShareRequest& request);

  private:
    Options options_;
};

// For tests: notes each request.
class FakeShareSheet final : public ShareSheet {
  public:
    void Share(const ShareRequest& request) override { shares.push_back(request); }
    std::vector<ShareRequest> shares;
};

}  // namespace engine
