#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/core/Ref.h"
#include "engine/core/TransformWatcher.h"
#include "engine/physics/AABB.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SlotRef.h"

class btCollisionObject;

namespace engine {

class Engine;
class Collider;
class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
struct BodySlot;
struct BulletWorld;
struct Slots;
}  // namespace physics_detail

// The physics simulation of one engine (Bullet, single precision), run once per fixed step
// after the components' FixedUpdate. A step:
//  1. places colliders and bodies enabled since the last step; brings kinematic bodies and
//     bare colliders to their Transforms (those whose changeCount moved), applies
//     MovePosition, pending forces and teleports of dynamic bodies;
//  2. simulates fixedDeltaTime;
//  3. writes dynamic bodies' poses to their Transforms;
//  4. delivers trigger exits (those left over from disabled colliders first), then enters.
// Bare colliders and kinematic bodies that did not move since the last step sleep in
// Bullet, so pairs of still colliders cost nothing (their last contacts stand) and dynamic
// bodies resting on them fall asleep too; a change wakes the dynamic bodies it touches
// (found through the broad phase). Moved objects' pairs are searched once per step, all
// together, not one object at a time.
// A collider or body gets its slot and its Bullet parts when its component wakes (a pool's
// instances wake as the pool fills), kept outside Bullet's world (whose every step walks all
// it holds) until first enabled, with room there made for it, so putting one to use in play
// allocates nothing. Switched off again (disabled, deactivated, pooled), it stays in the
// Bullet world with an empty collision filter; it is only removed when destroyed.
// Colliders and bodies hold their slot by index and generation (SlotRef), so a reference
// kept past a destruction reads as gone even once the slot serves another collider.
//
// Sources by job: PhysicsWorld.cpp (life, layers, the step), PhysicsWorldSlots.cpp (slots,
// placing, filters), PhysicsWorldSync.cpp (Transforms in and out), PhysicsWorldTriggers.cpp
// (trigger pairs and their callbacks), PhysicsWorldQueries.cpp (ray casts).
class PhysicsWorld : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, if one was installed.
    static PhysicsWorld* Current();

    void OnFixedStep() override;
    // One simulation step of `dt` seconds (OnFixedStep uses the fixed delta).
    void Step(float dt);

    Vector3 gravity() const { return gravity_; }
    void setGravity(const Vector3& g);
    bool queriesHitTriggers = true;

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Bit i of row l: layers l and i interact.
    int LayerCollisionMask(int layer) const;

    // Queries (see Physics). `hits` of RaycastAllInto is cleared first and sorted nearest
    // first; it allocates only when it has to grow.
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                 RaycastHit* hit);
    void RaycastAllInto(const Ray& ray, float maxDistance, int layerMask,
                        QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits);
    int RaycastNonAlloc(const Ray& ray, float maxDistance, int layerMask,
                        QueryTriggerInteraction triggers, std::span<RaycastHit> results);
    void SyncTransforms();

    // For tests and benchmarks.
    std::size_t triggerPairCount() const { return current_.size(); }
    std::size_t colliderCount() const { return colliders_.size() - colliderHoles_; }
    int stepCount() const { return stepCount_; }
    // Slots the last sync visited (those whose Transform or layer changed, or that asked).
    std::size_t syncVisits() const { return visitBodies_.size() + visitColliders_.size(); }
    // The slot a collider is simulated in (none before it was first enabled), and the
    // collider a slot reference names now: null once that collider is gone, even when
    // its slot has been given to another.
    physics_detail::SlotRef SlotOf(const Collider& c) const;
    Collider* ColliderAt(physics_detail::SlotRef ref) const;
    // Collider slots made so far, live and recycled.
    std::size_t colliderSlotCount() const;
    // Objects in Bullet's world (what its per-step walks go over).
    int bulletObjectCount() const;
    // The broad phase's tree of still objects: its depth (a walk over it) and how often it
    // was rebuilt balanced.
    int stillTreeDepth() const;
    int stillTreeRebuilds() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    using ColliderSlot = physics_detail::ColliderSlot;
    using BodySlot = physics_detail::BodySlot;

    struct PairRec {
        std::uint64_t key;
        ColliderSlot* a;
        ColliderSlot* b;
    };
    struct PendingEvent {
        Ref<Collider> a;
        Ref<Collider> b;
        bool enter;
    };
    // An exit owed to `receiver` because `leaver` was switched off.
    struct PendingExit {
        Ref<Collider> receiver;
        Ref<Collider> leaver;
    };

    // Called by the components.
    void OnColliderAwake(Collider& c);
    void OnColliderEnabled(Collider& c);
    void OnColliderDisabled(Collider& c);
    void OnColliderDestroyed(Collider& c);
    void OnColliderChanged(Collider& c);
    void OnBodyAwake(Rigidbody& rb);
    void OnBodyEnabled(Rigidbody& rb);
    void OnBodyDisabled(Rigidbody& rb);
    void OnBodyDestroyed(Rigidbody& rb);
    void OnBodyChanged(Rigidbody& rb);
    // A move or a force for the next step.
    void OnBodyPending(Rigidbody& rb);

    ColliderSlot* Find(const Collider& c) const;
    BodySlot* Find(const Rigidbody& rb) const;
    ColliderSlot& SlotFor(Collider& c);
    BodySlot& SlotFor(Rigidbody& rb);
    // The per-step lists never grow past the slots there are.
    void ReserveLists();
    // Slots are visited by a sync only when their Transform (or its object's layer)
    // changed or they asked for it.
    void Watch(ColliderSlot& s);
    void Watch(BodySlot& b);
    void Unwatch(ColliderSlot& s);
    void Unwatch(BodySlot& b);
    void Notice(const ColliderSlot& s);
    void Notice(const BodySlot& b);
    // Keeps the list of simulated dynamic bodies true after a change of `b`.
    void UpdateDynamic(BodySlot& b);
    void FreeSlot(ColliderSlot* s);
    void FreeSlot(BodySlot* b);
    // Freed slots leave a hole in their list (so teardown is linear); closed up here.
    void CloseListHoles();
    void MarkDirty(ColliderSlot& s);
    void MarkDirty(BodySlot& b);
    // Keeps it awake through the next step.
    void MarkMoved(ColliderSlot& s);
    void MarkMoved(BodySlot& b);
    void MarkSubtreeDirty(Rigidbody& rb);

    // Placing: which Bullet object a collider lives in.
    void Flush();
    // Bullet's allocator holds, idle, what the parts made ahead will ask of it when first
    // used (done at the flush after they were made, once their own making is over).
    void StockAhead();
    void Place(ColliderSlot& s);
    // `ahead`: made ahead of use, outside Bullet's world until placed.
    void CreateObject(ColliderSlot& s, int owner, bool ahead);
    void PrepareObject(ColliderSlot& s, const Rigidbody* rb);
    void MakeSpareBody(BodySlot& b);
    void CreateBody(BodySlot& b);
    void RebuildCompound(BodySlot& b);
    void ApplyBodySettings(BodySlot& b);

    // Syncing with Transforms.
    void SyncAll(bool stepping);
    void GatherVisits(bool stepping);
    void SyncBody(BodySlot& b, bool stepping);
    void SyncCollider(ColliderSlot& s, bool force);
    void PrepareQuery();

    // Step phases.
    void PrepareNarrowPhase();
    void WriteBack();
    void CollectPairs();
    void Dispatch();

    void ApplyFilter(ColliderSlot& s);
    void ApplyFilter(BodySlot& b);
    void RefreshAllFilters();
    void WakeAround(const AABB& box);
    bool PairPresent(const Collider& a, const Collider& b) const;
    void DeliverSide(Collider& self, Collider& other, bool enter);
    void DetachFromPairs(ColliderSlot& s, bool deliverNow);
    void DeliverPendingExitsOf(Collider& c);

    template <class F>
    void RayCandidates(const Ray& ray, float maxDistance, int layerMask,
                       QueryTriggerInteraction triggers, F&& onHit);

    std::unique_ptr<physics_detail::BulletWorld> bt_;
    std::unique_ptr<physics_detail::Slots> slots_;
    Vector3 gravity_{0, -9.81f, 0};
    std::array<int, 32> matrix_;

    // Every slot, in creation order; null where one was freed since the last step.
    std::vector<ColliderSlot*> colliders_;
    std::vector<BodySlot*> bodies_;
    std::size_t colliderHoles_ = 0;
    std::size_t bodyHoles_ = 0;
    std::vector<ColliderSlot*> dirty_;
    std::vector<BodySlot*> dirtyBodies_;
    // Bare colliders and kinematic bodies moved since the last step, and those kept awake
    // through it (each to sleep at the next step unless it moves again). A freed slot may
    // stay listed: the walks check what the slot holds.
    std::vector<ColliderSlot*> movedColliders_;
    std::vector<ColliderSlot*> awakeColliders_;
    std::vector<BodySlot*> movedBodies_;
    std::vector<BodySlot*> awakeBodies_;

    // What each watched Transform carries: its body and the head of its colliders.
    struct Watched {
        BodySlot* body = nullptr;
        ColliderSlot* colliders = nullptr;
    };
    TransformWatcher watcher_;
    std::vector<Watched> watched_;  // by tag
    std::vector<std::uint32_t> changedTags_;
    std::vector<BodySlot*> visitBodies_;
    std::vector<ColliderSlot*> visitColliders_;
    std::vector<BodySlot*> stepBodies_;
    // Active dynamic bodies with a Bullet body, in slot order (kept sorted when dirty).
    std::vector<BodySlot*> dynamicBodies_;
    bool dynamicOrderDirty_ = false;

    std::vector<PairRec> current_;  // sorted by key
    std::vector<PairRec> next_;
    std::vector<PendingEvent> events_;
    std::vector<PendingExit> pendingExits_;
    std::vector<PendingExit> deliveringExits_;
    std::vector<RaycastHit> scratchHits_;
    std::vector<btCollisionObject*> scratchObjects_;
    std::vector<Collider*> scratchColliders_;

    // Parts made ahead and not yet in Bullet's world, and whether the allocator's room for
    // them is to be topped up.
    int entriesAhead_ = 0;
    bool stockDue_ = false;
    int islandRoom_ = 0;
    int solverRoom_ = 0;
    int stepCount_ = 0;
    int syncedFrame_ = -1;
    int syncedStep_ = -1;
    bool stepping_ = false;
    bool hasDynamic_ = false;
    // While a step syncs: awake objects get their bounds from the step itself.
    bool boundsFromStep_ = false;
};

// Adds the physics world to an engine (once) and returns it. Add it after the systems
// whose fixed-step work must come before the physics step.
PhysicsWorld& InstallPhysics(Engine& engine);

}  // namespace engine
