/*
 * Casts rays in two stages. Bullet's broad phase first gathers the objects whose bounds the ray
 * meets, then each box collider among them is tested exactly by RayBox, and hits go to the
 * caller's function. The three public casts share that walk and differ in what they keep: the
 * nearest hit, all of them sorted, or as many as fit in a span. Candidates pass through a shared
 * scratch list, so a cast must not start inside another's callback.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"

// Ray casts: the broad phase names the candidates, each box is then tested exactly.

namespace engine {

using namespace physics_detail;

namespace {

// Gathers without testing. Group 0 marks an object that is switched off but still in the broad
// phase, so it is passed over.
struct RayCollector : btBroadphaseRayCallback {
    std::vector<btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        if (proxy->m_collisionFilterGroup != 0)
            out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

template <class F>
void PhysicsWorld::RayCandidates(const Ray& ray, float maxDistance, int layerMask,
                                 QueryTriggerInteraction triggers, F&& onHit) {
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (ray.direction == Vector3(0) || !(maxDistance > 0))
        return;
    PrepareQuery();
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    // An infinite length times a zero direction component would give NaN for the end point, so it
    // is cut to a large finite one.
    const float len = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + ray.direction * len);

    RayCollector cb;
    cb.out = &scratchObjects_;
    scratchObjects_.clear();
    const btVector3 dir = ToBt(ray.direction);
    for (int i = 0; i < 3; ++i)
        cb.m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / dir[i];
    cb.m_signs[0] = cb.m_rayDirectionInverse[0] < 0;
    cb.m_signs[1] = cb.m_rayDirectionInverse[1] < 0;
    cb.m_signs[2] = cb.m_rayDirectionInverse[2] < 0;
    cb.m_lambda_max = dir.dot(to - from);
    bt_->broadphase.rayTest(from, to, cb);

    // A body sits in the broad phase under one layer for all its colliders, so layer and trigger
    // are checked here per collider.
    auto test = [&](const ColliderSlot& s) {
        if (!s.active || !s.box || !(layerMask & LayerBit(s.layer)) || (s.trigger && !hitTriggers))
            return;
        float d;
        Vector3 n;
        if (RayBox(ray, len, s.center, s.rotation, s.half, d, n))
            onHit(RaycastHit{ray.GetPoint(d), n, d, s.collider});
    };
    for (btCollisionObject* o : scratchObjects_) {
        if (o->getUserIndex() == kColliderSlot) {
            test(*static_cast<ColliderSlot*>(o->getUserPointer()));
        } else if (o->getUserIndex() == kBodySlot) {
            for (const ColliderSlot* s : static_cast<BodySlot*>(o->getUserPointer())->members)
                test(*s);
        }
    }
    scratchObjects_.clear();
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    bool found = false;
    RaycastHit best;
    RayCandidates(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& h) {
        // At equal distances the hit met first stays.
        if (!found || h.distance < best.distance) {
            best = h;
            found = true;
        }
    });
    // On a miss the caller's `hit` is left untouched, and it may be null.
    if (found && hit)
        *hit = best;
    return found;
}

void PhysicsWorld::RaycastAllInto(const Ray& ray, float maxDistance, int layerMask,
                                  QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits) {
    hits.clear();
    RayCandidates(ray, maxDistance, layerMask, triggers,
                  [&](const RaycastHit& h) { hits.push_back(h); });
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

int PhysicsWorld::RaycastNonAlloc(const Ray& ray, float maxDistance, int layerMask,
                                  QueryTriggerInteraction triggers, std::span<RaycastHit> results) {
    // The hits arrive sorted, so a short span keeps the nearest: 5 hits into room for 3 gives the
    // first 3 and returns 3.
    RaycastAllInto(ray, maxDistance, layerMask, triggers, scratchHits_);
    const std::size_t n = std::min(results.size(), scratchHits_.size());
    std::copy_n(scratchHits_.begin(), n, results.begin());
    return static_cast<int>(n);
}

}  // namespace engine
