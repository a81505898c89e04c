#pragma once

// The broad phase, with its tree of still objects kept balanced. Only the physics sources
// include this.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace engine::physics_detail {

// Bullet puts each object that comes to rest into the tree of still objects beside its
// nearest neighbour. Objects coming to rest in order along a line (segments laid one after
// another) so make that tree a chain, and the pair search over the moved objects, once per
// step, walks the chain end to end for each of them: the step grows with the square of the
// objects. After each step's pair search the world looks at how deep the objects that came
// to rest in it sit; past a bound it rebuilds the tree balanced, from the nodes it has (no
// allocation). Pairs and their order are Bullet's as before; the tree's shape only decides
// the order in which new pairs are met.
class Broadphase : public btDbvtBroadphase {
  public:
    explicit Broadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs) {}

    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Room for the rebuild's lists, for this many objects.
    void Reserve(int objects);
    // Rebuilds of the still tree so far (for tests and benchmarks).
    int rebuilds() const { return rebuilds_; }
    // Depth of the still tree's deepest leaf (walks the tree: for tests and benchmarks).
    int stillDepth() const;

  private:
    bool TooDeep(int restedNow) const;
    void Rebuild();
    btDbvtNode* Build(int begin, int end);

    std::vector<btDbvtNode*> leaves_;
    std::vector<btDbvtNode*> inner_;
    std::vector<btDbvtNode*> walk_;
    int rebuilds_ = 0;
};

}  // namespace engine::physics_detail
