#include "engine/physics/Broadphase.h"

#include <algorithm>

namespace engine::physics_detail {

namespace {

// A still tree deeper than this at a leaf that just came to rest is rebuilt: a balanced
// tree is about log2(leaves) deep, Bullet's own insertion of scattered objects a few levels
// more.
int DepthBound(int leaves) {
    int log = 0;
    while (log < 30 && (1 << log) < leaves)
        ++log;
    return 2 * log + 16;
}

int DepthOf(const btDbvtNode* leaf, int bound) {
    int depth = 0;
    for (const btDbvtNode* n = leaf; n->parent && depth <= bound; n = n->parent)
        ++depth;
    return depth;
}

}  // namespace

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // The pair search moves the objects that stood still through the last step into the
    // still tree, each to the front of the still list.
    int resting = 0;
    for (const btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p; p = p->links[1])
        ++resting;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    if (resting > 0 && TooDeep(resting))
        Rebuild();
}

void Broadphase::Reserve(int objects) {
    const auto room = static_cast<std::size_t>(objects);
    for (auto* list : {&leaves_, &inner_, &walk_}) {
        if (list->capacity() < room)
            list->reserve(room);
    }
}

bool Broadphase::TooDeep(int restedNow) const {
    const int bound = DepthBound(m_sets[1].m_leaves);
    const btDbvtProxy* p = m_stageRoots[STAGECOUNT];
    for (int i = 0; i < restedNow && p; ++i, p = p->links[1]) {
        if (DepthOf(p->leaf, bound) > bound)
            return true;
    }
    return false;
}

int Broadphase::stillDepth() const {
    const btDbvtNode* root = m_sets[1].m_root;
    return root ? m_sets[1].maxdepth(root) : 0;
}

void Broadphase::Rebuild() {
    btDbvt& tree = m_sets[1];
    leaves_.clear();
    inner_.clear();
    walk_.clear();
    if (!tree.m_root)
        return;
    // Room was kept for every object; a list still short leaves the tree as it is.
    const auto room = static_cast<std::size_t>(tree.m_leaves);
    if (leaves_.capacity() < room || inner_.capacity() < room || walk_.capacity() < room)
        return;
    walk_.push_back(tree.m_root);
    while (!walk_.empty()) {
        btDbvtNode* n = walk_.back();
        walk_.pop_back();
        if (n->isleaf()) {
            leaves_.push_back(n);
        } else {
            inner_.push_back(n);
            walk_.push_back(n->childs[1]);
            walk_.push_back(n->childs[0]);
        }
    }
    tree.m_root = Build(0, static_cast<int>(leaves_.size()));
    tree.m_root->parent = nullptr;
    ++rebuilds_;
}

btDbvtNode* Broadphase::Build(int begin, int end) {
    if (end - begin == 1)
        return leaves_[static_cast<std::size_t>(begin)];
    const auto first = leaves_.begin() + begin;
    const auto last = leaves_.begin() + end;
    // Halves at the median along the axis the leaves' centres spread over most. Ties go by
    // the proxies' ids, so the halves are the same whatever the standard library.
    btVector3 lo = (*first)->volume.Center();
    btVector3 hi = lo;
    for (auto it = first + 1; it != last; ++it) {
        const btVector3 c = (*it)->volume.Center();
        lo.setMin(c);
        hi.setMax(c);
    }
    const int axis = (hi - lo).maxAxis();
    const auto mid = first + (end - begin) / 2;
    std::nth_element(first, mid, last, [axis](const btDbvtNode* a, const btDbvtNode* b) {
        const btScalar ca = a->volume.Mins()[axis] + a->volume.Maxs()[axis];
        const btScalar cb = b->volume.Mins()[axis] + b->volume.Maxs()[axis];
        if (ca != cb)
            return ca < cb;
        return static_cast<const btDbvtProxy*>(a->data)->m_uniqueId <
               static_cast<const btDbvtProxy*>(b->data)->m_uniqueId;
    });
    btDbvtNode* node = inner_.back();
    inner_.pop_back();
    const int split = begin + (end - begin) / 2;
    node->childs[0] = Build(begin, split);
    node->childs[1] = Build(split, end);
    node->childs[0]->parent = node;
    node->childs[1]->parent = node;
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

}  // namespace engine::physics_detail
