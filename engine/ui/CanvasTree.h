#pragma once

// What a root canvas's walk needs of the tree below it, kept between frames (internal to
// engine/ui): the nodes in walk order and each node's UI components, found once with a
// cast per component and found again only when the tree changes shape.

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {
class Canvas;
}

namespace engine::ui::detail {

struct TreeNode {
    GameObject* go = nullptr;
    std::uint32_t end = 0;  // one past the last node of this subtree
    std::int32_t parent = -1;
    std::uint32_t firstPart = 0;
    std::uint32_t partCount = 0;
};

struct NodeState {
    Rect rect;  // own space
    CanvasGroup::Effect groups;
    Canvas* canvas = nullptr;  // root
};

class CanvasTree {
  public:
    // Brings the lists up to date with the tree below `root`: a walk over the tree only
    // when its shape changed since the last call.
    void Sync(GameObject& root) {
        const std::uint64_t version = root.transform().structureVersion();
        if (built_ && version == version_)
            return;
        nodes.clear();
        parts.clear();
        Add(root, -1);
        states.resize(nodes.size());
        version_ = version;
        built_ = true;
    }

    std::vector<TreeNode> nodes;      // depth first, a parent before its children
    std::vector<UiBehaviour*> parts;  // each node's UI components, in their order
    std::vector<NodeState> states;    // scratch for the walk, one per node

  private:
    void Add(GameObject& go, std::int32_t parent) {
        const auto index = static_cast<std::uint32_t>(nodes.size());
        TreeNode& node = nodes.emplace_back();
        node.go = &go;
        node.parent = parent;
        node.firstPart = static_cast<std::uint32_t>(parts.size());
        for (const auto& owned : go.components()) {
            if (auto* u = dynamic_cast<UiBehaviour*>(owned.get()))
                parts.push_back(u);
        }
        nodes[index].partCount = static_cast<std::uint32_t>(parts.size()) - nodes[index].firstPart;
        for (Transform* child : go.transform().children())
            Add(child->gameObject(), static_cast<std::int32_t>(index));
        nodes[index].end = static_cast<std::uint32_t>(nodes.size());
    }

    std::uint64_t version_ = 0;
    bool built_ = false;
};

}  // namespace engine::ui::detail
