#pragma once

// The walk over a canvas tree shared by drawing and ray casting (internal to engine/ui).

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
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

struct NodeState {
    Rect rect;  // own space
    CanvasGroup::Effect groups;
    Canvas* canvas = nullptr;  // root
};

inline NodeParts PartsOf(const GameObject& go) {
    NodeParts p;
    for (const auto& owned : go.components()) {
        auto* u = dynamic_cast<UiBehaviour*>(owned.get());
        if (!u)
            continue;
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
// before children, children in sibling order. Visitors must not change the hierarchy.
template <class Visit>
void WalkNode(GameObject& go, const Rect& parentRect, const NodeState& parent, Visit& visit) {
    if (!go.activeInHierarchy())
        return;
    const NodeParts parts = PartsOf(go);
    if (parts.hidden)
        return;
    NodeState s = parent;
    if (parts.group)
        s.groups = parts.group->Apply(parent.groups);
    s.rect = parts.rect ? parts.rect->LayoutIn(parentRect) : Rect{};
    visit(go, parts, s);
    for (Transform* child : go.transform().children())
        WalkNode(child->gameObject(), s.rect, s, visit);
}

template <class Visit>
void WalkCanvas(Canvas& canvas, Visit& visit) {
    canvas.RefreshRoot();
    GameObject& root = canvas.gameObject();
    NodeState start;
    start.canvas = &canvas;
    // Groups above a root canvas still count.
    if (const Transform* p = root.transform().parent())
        start.groups = CanvasGroup::EffectOn(p->gameObject());
    WalkNode(root, canvas.rectTransform().parentRect(), start, visit);
}

}  // namespace engine::ui::detail
