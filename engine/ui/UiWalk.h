#pragma once

// The walk over a canvas tree shared by drawing and ray casting (internal to engine/ui).

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui::detail {

struct NodeParts {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    Graphic* graphic = nullptr;
    Button* button = nullptr;
    bool hidden = false;  // a disabled Canvas: nothing below it draws or is hit
};

inline NodeParts PartsOf(UiBehaviour* const* components, std::uint32_t count) {
    NodeParts p;
    for (std::uint32_t i = 0; i < count; ++i) {
        UiBehaviour* u = components[i];
        switch (u->uiKind()) {
            case UiKind::RectTransform:
                if (!p.rect)
                    p.rect = static_cast<RectTransform*>(u);
                break;
            case UiKind::CanvasGroup:
                if (!p.group && u->isActiveAndEnabled())
                    p.group = static_cast<CanvasGroup*>(u);
                break;
            case UiKind::Graphic:
                if (!p.graphic && u->isActiveAndEnabled())
                    p.graphic = static_cast<Graphic*>(u);
                break;
            case UiKind::Selectable:
                if (!p.button && u->isActiveAndEnabled())
                    p.button = static_cast<Button*>(u);
                break;
            case UiKind::Canvas:
                if (!u->isActiveAndEnabled())
                    p.hidden = true;
                break;
        }
    }
    return p;
}

// visit(GameObject&, const NodeParts&, const NodeState&) for every active node, parents
// before children, children in sibling order, over the canvas's cached tree. Visitors must
// not change the hierarchy.
template <class Visit>
void WalkCanvas(Canvas& canvas, Visit& visit) {
    canvas.RefreshRoot();
    GameObject& root = canvas.gameObject();
    CanvasTree& tree = canvas.tree();
    tree.Sync(root);
    NodeState start;
    start.canvas = &canvas;
    // Groups above a root canvas still count.
    if (const Transform* p = root.transform().parent())
        start.groups = CanvasGroup::EffectOn(p->gameObject());
    const Rect rootParentRect = canvas.rectTransform().parentRect();
    const auto count = static_cast<std::uint32_t>(tree.nodes.size());
    for (std::uint32_t i = 0; i < count;) {
        const TreeNode& node = tree.nodes[i];
        if (!node.go->activeInHierarchy()) {
            i = node.end;
            continue;
        }
        const NodeParts parts = PartsOf(tree.parts.data() + node.firstPart, node.partCount);
        if (parts.hidden) {
            i = node.end;
            continue;
        }
        const bool top = node.parent < 0;
        const NodeState& parent = top ? start : tree.states[node.parent];
        NodeState& s = tree.states[i];
        s = parent;
        if (parts.group)
            s.groups = parts.group->Apply(parent.groups);
        s.rect = parts.rect ? parts.rect->LayoutIn(top ? rootParentRect : parent.rect) : Rect{};
        visit(*node.go, parts, s);
        ++i;
    }
}

}  // namespace engine::ui::detail
