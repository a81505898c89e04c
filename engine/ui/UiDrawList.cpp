/*
 * Flattens the active canvas trees into one back-to-front command list each time Build runs. Build
 * sorts the root canvases, walks each tree and lets the visited graphics append their own commands
 * through Add and SetText. Strings share one character buffer and a command holds only offsets
 * into it, so both are cleared together.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/core/Application.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui {

void SortedRootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Canvas::ActiveCanvases()) {
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            out.push_back(c);
    }
    // Insertion sort: stable, allocation-free, and there are only a few canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        // Strictly greater, so equal orders keep their ActiveCanvases order: 2, 1, 1 becomes 1, 1,
        // 2 with the two 1s unswapped.
        while (j > 0 && out[j - 1]->sortingOrder > c->sortingOrder) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = c;
    }
}

UiDrawList::UiDrawList() {
    commands_.reserve(256);
    chars_.reserve(4096);
    canvases_.reserve(16);
}

void UiDrawList::Clear() {
    commands_.clear();
    chars_.clear();
}

UiDrawCommand& UiDrawList::Add(UiDrawKind kind) {
    // The returned reference lasts only until the next Add, which may move the vector's storage.
    UiDrawCommand& c = commands_.emplace_back();
    c.kind = kind;
    c.sortingOrder = sortingOrder_;
    return c;
}

void UiDrawList::SetText(UiDrawCommand& c, std::string_view text) {
    c.textOffset = static_cast<std::uint32_t>(chars_.size());
    c.textLength = static_cast<std::uint32_t>(text.size());
    chars_.append(text);
}

void UiDrawList::SetSpriteName(UiDrawCommand& c, std::string_view name) {
    c.spriteNameOffset = static_cast<std::uint32_t>(chars_.size());
    c.spriteNameLength = static_cast<std::uint32_t>(name.size());
    chars_.append(name);
}

void UiDrawList::Build() {
    Clear();
    screenWidth = Screen::width();
    screenHeight = Screen::height();
    SortedRootCanvases(canvases_);
    const float h = static_cast<float>(screenHeight);
    auto visit = [&](GameObject& go, const detail::NodeParts& parts, const detail::NodeState& s) {
        // Runs before Emit, and even for a node with no graphic or rectangle.
        if (parts.button)
            parts.button->ApplyTransition(s.groups.interactable);
        if (!parts.graphic || !parts.rect)
            return;
        UiElement e;
        e.rect = s.rect;
        e.toScreen = &go.transform().localToWorldMatrix();
        e.screenHeight = h;
        e.alpha = s.groups.alpha;
        e.sortingOrder = sortingOrder_;
        parts.graphic->Emit(*this, e);
    };
    for (Canvas* c : canvases_) {
        // Add stamps this on each command, so it must be set before the walk.
        sortingOrder_ = c->sortingOrder;
        detail::WalkCanvas(*c, visit);
    }
    sortingOrder_ = 0;
}

}  // namespace engine::ui
