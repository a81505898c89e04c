/*
 * Decides which Bullet object simulates each collider and body. A solid collider under an enabled
 * Rigidbody becomes a child of that body's compound shape; a trigger, or a collider without such a
 * body, has a collision object of its own. Component notifications mostly change flags and queue
 * slots, and Flush later does the placing: bodies first, then colliders, then compounds and
 * filters. Switching off is done by a filter of group 0 and a disabled activation state, so
 * objects stay in Bullet's world until their slot is freed. Bullet holds raw pointers to shapes
 * and objects owned by the slots, which is why the order of release matters.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btHashedSimplePairCache.h>

// Which Bullet object each collider and body lives in, and the filters that switch them
// on and off.

namespace engine {

using namespace physics_detail;

namespace {

// Switches a Bullet object's filter. Pairs it had are dropped (the filter may now forbid
// them); when switched on, the broad phase looks for its pairs again at once, even if the
// object does not move.
void SetFilter(BulletWorld& bt, btCollisionObject& o, int group, int mask) {
    // An object made ahead has no broad-phase handle until it enters the world, and its filter is
    // set then.
    btBroadphaseProxy* h = o.getBroadphaseHandle();
    if (!h)
        return;
    // Returning early keeps the pairs the object has, and with them their contacts.
    if (h->m_collisionFilterGroup == group && h->m_collisionFilterMask == mask)
        return;
    const bool wasOn = h->m_collisionFilterGroup != 0;
    h->m_collisionFilterGroup = group;
    h->m_collisionFilterMask = mask;
    if (wasOn)
        bt.broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(
            h, &bt.dispatcher);
    if (group != 0) {
        btVector3 mn, mx;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
        // The bounds are grown on each side by the contact threshold, so a pair is found slightly
        // before the shapes touch.
        const btVector3 th(gContactBreakingThreshold, gContactBreakingThreshold,
                           gContactBreakingThreshold);
        bt.broadphase.setAabbForceUpdate(h, mn - th, mx + th, &bt.dispatcher);
    }
}

// Looks for the pairs of an object again (after a change of what it belongs to).
void Repair(BulletWorld& bt, btCollisionObject& o) {
    btBroadphaseProxy* h = o.getBroadphaseHandle();
    if (!h || h->m_collisionFilterGroup == 0)
        return;
    bt.broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(h,
                                                                                   &bt.dispatcher);
    btVector3 mn, mx;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
    bt.broadphase.setAabbForceUpdate(h, mn, mx, &bt.dispatcher);
}

// The first Rigidbody on the collider's object or above, enabled or not.
Rigidbody* AnyBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            return rb;
    }
    return nullptr;
}

// The walk ends at the first Rigidbody even when that one is disabled. A collider under a disabled
// body whose parent has an enabled one gets null, so it is placed as a bare collider and does not
// join the body further up.
Rigidbody* NearestBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            return rb->isActiveAndEnabled() ? rb : nullptr;
    }
    return nullptr;
}

}  // namespace

ColliderSlot* PhysicsWorld::Find(const Collider& c) const {
    return slots_->colliders.Get(c.slot_);
}

BodySlot* PhysicsWorld::Find(const Rigidbody& rb) const {
    return slots_->bodies.Get(rb.slot_);
}

// A collider that belongs to another world gives an empty reference, since its index would name an
// unrelated slot here.
physics_detail::SlotRef PhysicsWorld::SlotOf(const Collider& c) const {
    return c.world_ == this ? c.slot_ : physics_detail::SlotRef{};
}

Collider* PhysicsWorld::ColliderAt(physics_detail::SlotRef ref) const {
    ColliderSlot* s = slots_->colliders.Get(ref);
    return s ? s->collider : nullptr;
}

std::size_t PhysicsWorld::colliderSlotCount() const {
    return slots_->colliders.size();
}

int PhysicsWorld::bulletObjectCount() const {
    return bt_->world.getNumCollisionObjects();
}

int PhysicsWorld::stillTreeDepth() const {
    return bt_->broadphase.stillDepth();
}

int PhysicsWorld::stillTreeRebuilds() const {
    return bt_->broadphase.rebuilds();
}

// May be called repeatedly: the first call makes the slot and later ones find it. Awake and enable
// both come through here, so neither relies on the other having run.
ColliderSlot& PhysicsWorld::SlotFor(Collider& c) {
    if (ColliderSlot* found = Find(c))
        return *found;
    ColliderSlot& s = slots_->colliders.Allocate();
    s.collider = &c;
    // Stays null for other kinds of collider. They still get a slot, but Place returns at once for
    // them, so they get no object and join no compound.
    s.box = dynamic_cast<BoxCollider*>(&c);
    if (!s.box)
        Log::Error("Physics: only box colliders are simulated ('" + c.gameObject().name() + "')");
    s.ref = &c;
    s.id = c.GetInstanceID();
    s.go = &c.gameObject();
    s.transform = &c.transform();
    Watch(s);
    s.shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    // A compound knows its children as shapes; this pointer is how RebuildCompound and
    // OnBodyDestroyed get from a child back to its slot.
    s.shape->setUserPointer(&s);
    c.slot_ = SlotPool<ColliderSlot>::RefOf(s);
    c.world_ = this;
    // The slot remembers its place in the list, so FreeSlot can blank the entry without a search.
    s.listed = colliders_.size();
    colliders_.push_back(&s);
    ReserveLists();
    return s;
}

BodySlot& PhysicsWorld::SlotFor(Rigidbody& rb) {
    if (BodySlot* found = Find(rb))
        return *found;
    BodySlot& b = slots_->bodies.Allocate();
    b.rb = &rb;
    b.ref = &rb;
    b.go = &rb.gameObject();
    b.transform = &rb.transform();
    Watch(b);
    rb.slot_ = SlotPool<BodySlot>::RefOf(b);
    rb.world_ = this;
    b.listed = bodies_.size();
    bodies_.push_back(&b);
    ReserveLists();
    return b;
}

// Called after each new slot, so that queueing, moving and visiting need no memory in the middle
// of play. It follows the capacity of the slot lists and not their size, so the other lists grow
// only when those did.
void PhysicsWorld::ReserveLists() {
    // Each slot is listed at most once in each (its flags say so); freed slots still
    // listed are rare, and the room doubles like the slot lists.
    const std::size_t colliders = colliders_.capacity();
    for (auto* list : {&dirty_, &movedColliders_, &awakeColliders_}) {
        if (list->capacity() < colliders)
            list->reserve(colliders);
    }
    if (visitColliders_.capacity() < colliders)
        visitColliders_.reserve(colliders);
    const std::size_t bodies = bodies_.capacity();
    for (auto* list : {&dirtyBodies_, &movedBodies_, &awakeBodies_, &visitBodies_, &stepBodies_,
                       &dynamicBodies_}) {
        if (list->capacity() < bodies)
            list->reserve(bodies);
    }
    // A ray meets each object at most once and each collider gives it at most one hit, so a
    // ray along a row never met before finds the room there.
    if (scratchObjects_.capacity() < colliders + bodies)
        scratchObjects_.reserve(colliders + bodies);
    if (scratchHits_.capacity() < colliders)
        scratchHits_.reserve(colliders);
    // Bullet's room, in powers of two: the island search sizes its array to the objects
    // there are, exactly, at each step (between steps nothing reads it); pairs and
    // manifolds come with objects; solver contacts only with bodies.
    const int objects = static_cast<int>(colliders_.size() + bodies_.size());
    // Room is asked for twice the present count, so it is not remade for each new object. The
    // tenth object, if it passes the old room, asks RoomFor for 20, and nothing more happens until
    // the count exceeds the result.
    if (objects > islandRoom_) {
        islandRoom_ = RoomFor(2 * objects);
        bt_->world.getSimulationIslandManager()->getUnionFind().allocate(islandRoom_);
        bt_->pairs.Reserve(islandRoom_);
        bt_->dispatcher.Reserve(islandRoom_);
        bt_->broadphase.Reserve(islandRoom_);
        bt_->world.Reserve(islandRoom_);
    }
    const int bodyCount = static_cast<int>(bodies_.size());
    if (bodyCount > solverRoom_) {
        solverRoom_ = RoomFor(2 * bodyCount);
        // Uses islandRoom_ as well, so it has to come after the block above has brought that up to
        // date.
        bt_->solver.Reserve(islandRoom_, solverRoom_);
    }
}

// Several colliders can sit on one Transform and share its tag. Each new one becomes the head of a
// list linked through nextWatched. Tag 0 means not watched, so entry 0 of watched_ is not used.
void PhysicsWorld::Watch(ColliderSlot& s) {
    s.watch = watcher_.Watch(s.collider->transform());
    if (s.watch == 0)
        return;
    if (watched_.size() <= s.watch)
        watched_.resize(s.watch + 1);
    s.nextWatched = watched_[s.watch].colliders;
    watched_[s.watch].colliders = &s;
}

void PhysicsWorld::Watch(BodySlot& b) {
    b.watch = watcher_.Watch(*b.transform);
    if (b.watch == 0)
        return;
    if (watched_.size() <= b.watch)
        watched_.resize(b.watch + 1);
    watched_[b.watch].body = &b;
}

void PhysicsWorld::Unwatch(ColliderSlot& s) {
    if (s.watch == 0)
        return;
    // Walks the links themselves rather than the slots, so taking out the head needs no case of
    // its own. With the list A, B, C and s being B, the link inside A is made to point to C.
    for (ColliderSlot** link = &watched_[s.watch].colliders; *link; link = &(*link)->nextWatched) {
        if (*link == &s) {
            *link = s.nextWatched;
            break;
        }
    }
    watcher_.Unwatch(s.watch);
    s.watch = 0;
}

void PhysicsWorld::Unwatch(BodySlot& b) {
    if (b.watch == 0)
        return;
    watched_[b.watch].body = nullptr;
    watcher_.Unwatch(b.watch);
    b.watch = 0;
}

void PhysicsWorld::Notice(const ColliderSlot& s) {
    watcher_.Notice(s.watch);
}

void PhysicsWorld::Notice(const BodySlot& b) {
    watcher_.Notice(b.watch);
}

// Compares what should be with what is listed, so it can be called after any change without adding
// a body twice. A new entry goes to the end and leaves the order to be restored later; removing
// one does not disturb it.
void PhysicsWorld::UpdateDynamic(BodySlot& b) {
    const bool simulated = b.active && b.body && !b.kinematic;
    if (simulated == b.dynamicListed)
        return;
    b.dynamicListed = simulated;
    if (simulated) {
        dynamicBodies_.push_back(&b);
        dynamicOrderDirty_ = true;
    } else {
        std::erase(dynamicBodies_, &b);
    }
}

// Callers must have taken the shape out of any compound first, since the shape goes with the slot.
// The slot also leaves dirty_, because Flush reads each entry there without checking that it is
// still in use.
void PhysicsWorld::FreeSlot(ColliderSlot* s) {
    Unwatch(*s);
    colliders_[s->listed] = nullptr;
    ++colliderHoles_;
    if (s->queued)
        std::erase(dirty_, s);
    // An object outside the world is one made ahead that was not put to use, so it is still
    // counted in entriesAhead_ and has to be taken off.
    if (s->object && InWorld(*s->object))
        bt_->world.removeCollisionObject(s->object.get());
    else if (s->object)
        --entriesAhead_;
    s->collider->slot_ = {};
    slots_->colliders.Free(*s);
}

// Clears each list that is walked without a check on the slot, then takes the body out of Bullet's
// world while it still exists. The component's reference is cleared through b->rb, so that has to
// happen before the slot is given back.
void PhysicsWorld::FreeSlot(BodySlot* b) {
    Unwatch(*b);
    if (b->dynamicListed)
        std::erase(dynamicBodies_, b);
    if (b->stepPending)
        std::erase(stepBodies_, b);
    bodies_[b->listed] = nullptr;
    ++bodyHoles_;
    if (b->queued)
        std::erase(dirtyBodies_, b);
    if (b->body && InWorld(*b->body))
        bt_->world.removeRigidBody(b->body.get());
    // CreateBody moves the spare out when the body is put to use, so one still here was counted as
    // ahead and did not enter the world.
    if (b->spareBody)
        --entriesAhead_;
    b->rb->slot_ = {};
    slots_->bodies.Free(*b);
}

// Erasing keeps the creation order, but entries after a hole shift, so `listed` is numbered anew.
// From A, null, C the list becomes A, C and C's index goes from 2 to 1. A stale index would make
// FreeSlot blank another slot's entry.
void PhysicsWorld::CloseListHoles() {
    if (colliderHoles_ > 0) {
        std::erase(colliders_, nullptr);
        for (std::size_t i = 0; i < colliders_.size(); ++i)
            colliders_[i]->listed = i;
        colliderHoles_ = 0;
    }
    if (bodyHoles_ > 0) {
        std::erase(bodies_, nullptr);
        for (std::size_t i = 0; i < bodies_.size(); ++i)
            bodies_[i]->listed = i;
        bodyHoles_ = 0;
    }
}

void PhysicsWorld::MarkMoved(ColliderSlot& s) {
    if (s.moved)
        return;
    s.moved = true;
    movedColliders_.push_back(&s);
}

void PhysicsWorld::MarkMoved(BodySlot& b) {
    if (b.moved)
        return;
    b.moved = true;
    movedBodies_.push_back(&b);
}

// The flag `queued` keeps a slot from being listed twice, which also keeps the list within the
// room ReserveLists made.
void PhysicsWorld::MarkDirty(ColliderSlot& s) {
    if (s.queued)
        return;
    s.queued = true;
    dirty_.push_back(&s);
}

void PhysicsWorld::MarkDirty(BodySlot& b) {
    if (b.queued)
        return;
    b.queued = true;
    dirtyBodies_.push_back(&b);
}

// Where a collider lives depends on the nearest Rigidbody and whether it is enabled, so a body
// switching on or off means placing the colliders below it again. Colliders that have no slot yet
// are passed over and are placed when they are enabled.
void PhysicsWorld::MarkSubtreeDirty(Rigidbody& rb) {
    std::vector<Collider*>& list = scratchColliders_;
    list.clear();
    rb.gameObject().GetComponentsInChildren<Collider>(list, true);
    for (Collider* c : list) {
        if (ColliderSlot* s = Find(*c))
            MarkDirty(*s);
    }
    list.clear();
}

// ---- component notifications ----

void PhysicsWorld::OnColliderAwake(Collider& c) {
    // Anything but a box is refused when enabled, and said so then.
    if (!dynamic_cast<BoxCollider*>(&c))
        return;
    ColliderSlot& s = SlotFor(c);
    Rigidbody* rb = AnyBody(c);
    if (rb) {
        // The collider may wake before its body does. The body's slot is made here in that case,
        // and OnBodyAwake then finds it instead of making a second.
        BodySlot& b = SlotFor(*rb);
        if (!b.body)
            MakeSpareBody(b);
        if (!s.trigger) {
            ++b.solidColliders;
            // Room is made now in the members and in the compound, so that joining the body later
            // does not allocate. The compound is the spare one until CreateBody moves it into use,
            // hence the choice between the two.
            b.members.reserve(static_cast<std::size_t>(b.solidColliders));
            if (Compound* cs = b.body ? b.compound.get() : b.spareCompound.get())
                cs->Reserve(b.solidColliders);
        }
    }
    PrepareObject(s, rb);
}

void PhysicsWorld::PrepareObject(ColliderSlot& s, const Rigidbody* rb) {
    // A solid collider under a body lives in the body's compound; others need their own.
    if (s.object || (rb && !s.collider->isTrigger()))
        return;
    // Set before the call because CreateObject reads s.trigger to choose the collision flags.
    s.trigger = s.collider->isTrigger();
    CreateObject(s, rb ? static_cast<int>(rb->GetInstanceID()) : 0, true);
}

void PhysicsWorld::OnBodyAwake(Rigidbody& rb) {
    BodySlot& b = SlotFor(rb);
    if (!b.body)
        MakeSpareBody(b);
}

// Only marks the collider; the work waits for the next Flush. Until then `placed` is false and
// ApplyFilter keeps its object switched off, so it does not take part with an old pose or layer.
void PhysicsWorld::OnColliderEnabled(Collider& c) {
    ColliderSlot& s = SlotFor(c);
    s.active = true;
    s.placed = false;
    s.synced = false;
    Notice(s);
    MarkDirty(s);
}

void PhysicsWorld::OnColliderDisabled(Collider& c) {
    ColliderSlot* s = Find(c);
    if (!s || !s->active)
        return;
    s->active = false;
    s->placed = false;
    const bool destroying = c.IsDestroyRequested() || c.gameObject().IsDestroyRequested();
    // Bodies resting on this collider may be asleep and would hang in the air, so they are woken
    // while its last bounds are still known. A trigger holds nothing up, and a collider not yet
    // synced has no current bounds to use.
    if (!s->trigger && s->synced)
        WakeAround(WorldAabb(*s));
    if (s->body) {
        std::erase(s->body->members, s);
        // The shape stays in the compound until a rebuild, which is why `holder` is left set while
        // `body` is cleared. Flush does the rebuild once, even when several colliders of the body
        // go off together.
        s->body->compoundDirty = true;
        MarkDirty(*s->body);
        s->body = nullptr;
    }
    ApplyFilter(*s);
    // When the collider is being destroyed its exits are delivered now, as it will not be there at
    // the next step.
    DetachFromPairs(*s, destroying);
    if (destroying)
        DeliverPendingExitsOf(c);
}

void PhysicsWorld::OnColliderDestroyed(Collider& c) {
    ColliderSlot* s = Find(c);
    if (!s)
        return;
    if (s->active)
        OnColliderDisabled(c);
    // The shape can still be a child of the compound after the collider was disabled, if no Flush
    // has run since. Bullet keeps a raw pointer to it, so the rebuild cannot wait for the next
    // Flush as it does on a plain disable.
    if (BodySlot* h = s->holder) {
        // The compound must not keep a shape that is about to go.
        std::erase(h->members, s);
        RebuildCompound(*h);
    }
    DeliverPendingExitsOf(c);
    // Comes last, since the exits and the rebuild above still need the slot.
    FreeSlot(s);
}

void PhysicsWorld::OnColliderChanged(Collider& c) {
    ColliderSlot* s = Find(c);
    if (!s)
        return;
    s->shapeDirty = true;
    Notice(*s);
    // Made a trigger after it woke: it needs an object of its own.
    if (s->box && !s->object && c.isTrigger())
        PrepareObject(*s, AnyBody(c));
    // An inactive collider only keeps its flags; enabling it queues it anyway.
    if (s->active)
        MarkDirty(*s);
}

void PhysicsWorld::OnBodyEnabled(Rigidbody& rb) {
    BodySlot& b = SlotFor(rb);
    b.active = true;
    b.synced = false;
    Notice(b);
    // Forces added while it was off apply at its first step.
    OnBodyPending(rb);
    // Does nothing on a first enable, when there is no Bullet body yet. CreateBody reaches it
    // again through ApplyBodySettings.
    UpdateDynamic(b);
    MarkDirty(b);
    MarkSubtreeDirty(rb);
}

// Its neighbours are woken from its bounds before the filter goes off, as those leaning on it must
// start to move. Its colliders are then queued, because with the body off NearestBody gives null
// and the active ones have to stand as bare colliders.
void PhysicsWorld::OnBodyDisabled(Rigidbody& rb) {
    BodySlot* b = Find(rb);
    if (!b || !b->active)
        return;
    b->active = false;
    if (b->body) {
        btVector3 mn, mx;
        b->body->getAabb(mn, mx);
        WakeAround(AABB::FromMinMax(FromBt(mn), FromBt(mx)));
        // A pooled body comes back at rest.
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->clearForces();
        ApplyFilter(*b);
    }
    rb.storedVelocity_ = Vector3(0);
    rb.storedAngularVelocity_ = Vector3(0);
    UpdateDynamic(*b);
    MarkSubtreeDirty(rb);
}

void PhysicsWorld::OnBodyDestroyed(Rigidbody& rb) {
    BodySlot* b = Find(rb);
    if (!b)
        return;
    if (b->active)
        OnBodyDisabled(rb);
    // Only its members and the shapes its compound holds point at it.
    auto release = [this](ColliderSlot& s) {
        s.body = nullptr;
        s.holder = nullptr;
        s.childIndex = -1;
        if (s.active)
            MarkDirty(s);
    };
    for (ColliderSlot* s : b->members)
        release(*s);
    b->members.clear();
    // Members and compound can differ between a change and its rebuild: a collider just disabled
    // has left the members but is still a child shape. Both lists are therefore walked, and a slot
    // found in both is released twice without harm, since queueing it again does nothing.
    if (b->compound) {
        btCompoundShape& cs = *b->compound;
        for (int i = 0; i < cs.getNumChildShapes(); ++i)
            release(*static_cast<ColliderSlot*>(cs.getChildShape(i)->getUserPointer()));
    }
    FreeSlot(b);
}

// Needs no Bullet body: the request waits in stepBodies_, and `stepPending` keeps it to one entry
// however many forces are added.
void PhysicsWorld::OnBodyPending(Rigidbody& rb) {
    BodySlot* b = Find(rb);
    if (!b || b->stepPending)
        return;
    b->stepPending = true;
    stepBodies_.push_back(b);
}

void PhysicsWorld::OnBodyChanged(Rigidbody& rb) {
    BodySlot* b = Find(rb);
    // Without a Bullet body there is nothing to change yet; CreateBody reads the settings from the
    // component when it makes one.
    if (b && b->body)
        ApplyBodySettings(*b);
}

// ---- placing ----

void PhysicsWorld::StockAhead() {
    stockDue_ = false;
    // Freed slots still stand as nulls in the list until the holes are closed, so they are
    // subtracted. With 10 live bodies and 3 parts ahead, this asks for 3 proxies, 6 tree nodes and
    // 80 pointer-sized blocks.
    const int bodies = static_cast<int>(bodies_.size() - bodyHoles_);
    const bullet_memory::Need needs[] = {
        // A part made ahead enters the world with a broad-phase entry, its leaf and a branch.
        {sizeof(btDbvtProxy), entriesAhead_},
        {sizeof(btDbvtNode), 2 * entriesAhead_},
        // A pair with a compound (every body's shape is one) is given small lists of its
        // own as it first meets: child algorithms and their contacts, nested ones too, and
        // for two compounds a pair cache with its tables. Room for one pair of each kind a
        // body (a world's busiest moments have met about one per quarter of its bodies).
        {sizeof(void*), 8 * bodies},
        {sizeof(btHashedSimplePairCache), bodies},
        {2 * sizeof(btSimplePair), bodies},
    };
    bullet_memory::KeepIdle(needs);
}

// Runs in three passes. Bodies come first so that colliders are placed on bodies that exist.
// Placing a collider can queue its old and new body, so compounds and filters wait for the last
// pass, when the members are settled. Each compound is thus rebuilt once here, even if ten
// colliders joined it.
void PhysicsWorld::Flush() {
    if (stockDue_)
        StockAhead();
    if (dirty_.empty() && dirtyBodies_.empty())
        return;
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        BodySlot* b = dirtyBodies_[i];
        if (b->active && !b->body)
            CreateBody(*b);
    }
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        ColliderSlot* s = dirty_[i];
        s->queued = false;
        if (s->active)
            Place(*s);
    }
    dirty_.clear();
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        BodySlot* b = dirtyBodies_[i];
        b->queued = false;
        // A body that is off keeps its compoundDirty flag. Enabling it queues it again, and the
        // rebuild happens then.
        if (!b->active)
            continue;
        // Catches a body that was queued during the pass over the colliders and so was missed by
        // the first pass.
        if (!b->body)
            CreateBody(*b);
        ApplyFilter(*b);
        if (b->compoundDirty)
            RebuildCompound(*b);
    }
    dirtyBodies_.clear();
}

// Chooses the collider's home from the state of its component now, so it can be run again after
// any change. The object a collider made for itself is kept when it joins a body, ready for when
// it leaves.
void PhysicsWorld::Place(ColliderSlot& s) {
    if (!s.box)
        return;
    Collider& c = *s.collider;
    Rigidbody* rb = NearestBody(c);
    BodySlot* rbSlot = rb ? Find(*rb) : nullptr;
    if (!rbSlot)
        rb = nullptr;
    s.attached = rb;
    s.attachedId = rb ? rb->GetInstanceID() : 0;
    s.trigger = c.isTrigger();
    s.layer = ClampLayer(c.gameObject().layer());
    // A trigger under a body does not join the compound. It keeps its own object and records the
    // body's id in `owner`, so the tie is not lost.
    BodySlot* target = (rb && !s.trigger) ? rbSlot : nullptr;
    // On a change of body both compounds are out of date: the old one still holds the shape and
    // the new one lacks it. Both are marked, and the last pass of Flush rebuilds them.
    if (s.body != target) {
        if (s.body) {
            std::erase(s.body->members, &s);
            s.body->compoundDirty = true;
            MarkDirty(*s.body);
        }
        s.body = target;
        if (target) {
            target->members.push_back(&s);
            target->compoundDirty = true;
            MarkDirty(*target);
        }
    }
    s.placed = true;
    s.synced = false;
    Notice(s);
    if (!target) {
        // Comes before CreateObject, which takes the object's first pose from s.center and
        // s.rotation.
        SyncCollider(s, true);
        const int owner = rb ? static_cast<int>(rb->GetInstanceID()) : 0;
        if (!s.object) {
            CreateObject(s, owner, false);
        } else {
            // First use of an object made ahead. It enters with group and mask 0, so it meets
            // nothing until ApplyFilter below gives it its own.
            if (!InWorld(*s.object)) {
                bt_->world.addCollisionObject(s.object.get(), 0, 0);
                --entriesAhead_;
            }
            int flags = s.object->getCollisionFlags();
            flags = s.trigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                              : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
            const bool changed =
                flags != s.object->getCollisionFlags() || owner != s.object->getUserIndex2();
            s.object->setCollisionFlags(flags);
            s.object->setUserIndex2(owner);
            ApplyFilter(s);
            // ApplyFilter leaves the pairs alone when group and mask are unchanged, yet a new
            // owner or a switch to trigger can change which pairs are wanted. They are looked for
            // again here.
            if (changed)
                Repair(*bt_, *s.object);
        }
    } else if (s.object) {
        // The shape now counts through the body's compound. Since s.body is set, this turns the
        // collider's own object off, which would otherwise stand in the world beside the body.
        ApplyFilter(s);
    }
}

void PhysicsWorld::CreateObject(ColliderSlot& s, int owner, bool ahead) {
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setUserPointer(&s);
    o.setUserIndex(kColliderSlot);
    o.setUserIndex2(owner);
    o.setFriction(0.6f);
    // Moved by its Transform: kinematic, so Bullet wakes what it pushes.
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                        (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setWorldTransform(btTransform(ToBt(s.rotation), ToBt(s.center)));
    // Starts switched off. ApplyFilter takes this state as the sign that the object has to be
    // woken when its filter goes on.
    o.forceActivationState(DISABLE_SIMULATION);
    if (ahead) {
        ++entriesAhead_;
        stockDue_ = true;
        return;
    }
    // Entering with group 0 makes no pairs; ApplyFilter sets the real filter and searches for them
    // once.
    bt_->world.addCollisionObject(&o, 0, 0);
    ApplyFilter(s);
}

// Builds the body and its compound without adding them to Bullet's world. A second call returns at
// once, so CreateBody can call it whether or not the body was prepared at wake.
void PhysicsWorld::MakeSpareBody(BodySlot& b) {
    if (b.spareBody)
        return;
    ++entriesAhead_;
    stockDue_ = true;
    b.spareCompound = std::make_unique<Compound>();
    if (b.solidColliders > 0)
        b.spareCompound->Reserve(b.solidColliders);
    // Bullet takes a mass of zero as a static body, so the mass is held above it. The inertia
    // given here is replaced by ApplyBodySettings when the body is put to use.
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(b.rb->mass_, 1e-4f), nullptr,
                                                b.spareCompound.get(), btVector3(1, 1, 1));
    ci.m_friction = 0.6f;
    b.spareBody = std::make_unique<btRigidBody>(ci);
    btRigidBody& body = *b.spareBody;
    // Bullet would otherwise overwrite the body's gravity when it is added and whenever the
    // world's gravity is set, undoing the choice made by useGravity_.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.forceActivationState(DISABLE_SIMULATION);
}

void PhysicsWorld::CreateBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    MakeSpareBody(b);
    // The body points to the compound as its shape, so the two move together. Moving the
    // unique_ptrs leaves the objects where they are, and that pointer stays good.
    b.compound = std::move(b.spareCompound);
    b.body = std::move(b.spareBody);
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setUserIndex(kBodySlot);
    body.setUserIndex2(static_cast<int>(rb.GetInstanceID()));
    const Transform& t = rb.transform();
    const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
    body.setWorldTransform(pose);
    // Bullet compares this pose with the world pose. Left at the origin, it would make a kinematic
    // body seem to have jumped from there in one step.
    body.setInterpolationWorldTransform(pose);
    // Added with a mass, so the world lists it among the bodies it may move, and switched
    // off until its settings and filter are applied.
    bt_->world.addRigidBody(&body, 0, 0);
    --entriesAhead_;
    b.synced = true;
    b.syncedChange = t.changeCount();
    b.layer = ClampLayer(rb.gameObject().layer());
    ApplyBodySettings(b);
    if (!rb.isKinematic_) {
        body.setLinearVelocity(ToBt(rb.storedVelocity_));
        body.setAngularVelocity(ToBt(rb.storedAngularVelocity_));
    }
}

void PhysicsWorld::RebuildCompound(BodySlot& b) {
    b.compoundDirty = false;
    if (!b.compound)
        return;
    btCompoundShape& cs = *b.compound;
    // Children are compared with the members by order as well as by count, since childIndex is a
    // position in the list. When they match, the shapes stay and only the settings are applied
    // again.
    bool same = cs.getNumChildShapes() == static_cast<int>(b.members.size());
    for (int i = 0; same && i < cs.getNumChildShapes(); ++i)
        same = cs.getChildShape(i) == b.members[static_cast<std::size_t>(i)]->shape.get();
    if (!same) {
        // Cleared for the old children first, so a collider that has left the members does not go
        // on naming this compound. Those still in the members get their holder and index back
        // below.
        for (int i = 0; i < cs.getNumChildShapes(); ++i) {
            auto* s = static_cast<ColliderSlot*>(cs.getChildShape(i)->getUserPointer());
            s->holder = nullptr;
            s->childIndex = -1;
        }
        // Bullet fills a removed child's place with the last one, so taking them from the end
        // moves nothing.
        while (cs.getNumChildShapes() > 0)
            cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
        if (b.active && b.body)
            SyncBody(b, false);
        for (std::size_t i = 0; i < b.members.size(); ++i) {
            ColliderSlot* s = b.members[i];
            SyncCollider(*s, true);
            cs.addChildShape(s->local, s->shape.get());
            s->holder = &b;
            s->childIndex = static_cast<int>(i);
        }
    }
    if (b.body) {
        // Inertia is worked out from the child shapes, so it has to be set again after they
        // changed.
        ApplyBodySettings(b);
        if (b.active)
            bt_->world.updateSingleAabb(b.body.get());
    }
    MarkMoved(b);
}

// Brings the Bullet body in line with the component and may be repeated after any change. It needs
// b.body to exist, which callers check. ApplyFilter comes last because turning kinematic or
// dynamic changes both the activation state and whether the body belongs in the broad phase.
void PhysicsWorld::ApplyBodySettings(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic_;
    int flags = body.getCollisionFlags();
    // A kinematic body asleep because it stood still wakes as it starts to fall.
    if (!kinematic && (flags & btCollisionObject::CF_KINEMATIC_OBJECT) &&
        body.getActivationState() == ISLAND_SLEEPING) {
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    b.kinematic = kinematic;
    UpdateDynamic(b);
    MarkMoved(b);
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A mass of zero gives Bullet an inverse mass of zero, so contacts cannot push the body.
        // Its velocities are cleared so none is left over from when it was dynamic.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        const float m = std::max(rb.mass_, 1e-4f);
        // A solid box has m(a² + b²)/12 about an axis; with sides of 1 that is m/6, so a mass of 3
        // gives 0.5.
        btVector3 inertia(m / 6, m / 6, m / 6);  // a unit cube when it has no shape
        if (b.compound && b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(m, inertia);
        // A positive mass also clears the static flag that Bullet set when the mass was zero.
        body.setMassProps(m, inertia);
    }
    // setMassProps stores the inertia in the body's own axes; this carries it over to world axes
    // at its present rotation.
    body.updateInertiaTensor();
    body.setGravity(!kinematic && rb.useGravity_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    // Bullet damps by (1 - d)^dt; game engines by about e^(-drag dt).
    body.setDamping(1.0f - std::exp(-std::max(rb.drag_, 0.0f)),
                    1.0f - std::exp(-std::max(rb.angularDrag_, 0.0f)));
    const unsigned c = rb.constraints_;
    // A factor of 0 cancels motion along its axis. Freezing only Y gives (1, 0, 1), so the body
    // still slides in X and Z.
    body.setLinearFactor(btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1,
                                   (c & kFreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1,
                                    (c & kFreezeRotationZ) ? 0 : 1));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    ApplyFilter(b);
}

// ---- filters ----

void PhysicsWorld::ApplyFilter(ColliderSlot& s) {
    if (!s.object)
        return;
    // On only when the collider is enabled, has been placed, and is not part of a body's compound.
    const bool on = s.active && s.placed && !s.body;
    const btBroadphaseProxy* h = s.object->getBroadphaseHandle();
    const int group = on ? LayerBit(s.layer) : 0;
    const int mask = on ? matrix_[s.layer] : 0;
    // Has to be checked before SetFilter, which writes the new values into the same handle.
    if (h && (h->m_collisionFilterGroup != group || h->m_collisionFilterMask != mask))
        MarkMoved(s);  // new pairs need a narrow phase
    SetFilter(*bt_, *s.object, group, mask);
    if (!on) {
        if (s.object->getActivationState() != DISABLE_SIMULATION)
            s.object->forceActivationState(DISABLE_SIMULATION);
    } else if (s.object->getActivationState() == DISABLE_SIMULATION) {
        // A bare collider has no velocity by which Bullet could judge it at rest, so it is held
        // awake here and put on the moved list.
        s.object->forceActivationState(DISABLE_DEACTIVATION);
        MarkMoved(s);
    }
}

void PhysicsWorld::ApplyFilter(BodySlot& b) {
    if (!b.body)
        return;
    btRigidBody& body = *b.body;
    const bool kinematic = b.rb->isKinematic_;
    // A kinematic body without solid colliders has nothing to touch: it stays out of the
    // broad phase (its triggers are objects of their own).
    const bool on = b.active && (!kinematic || !b.members.empty());
    const int state = body.getActivationState();
    const btBroadphaseProxy* h = body.getBroadphaseHandle();
    if (h && (h->m_collisionFilterGroup != (on ? LayerBit(b.layer) : 0) ||
              h->m_collisionFilterMask != (on ? matrix_[b.layer] : 0)))
        MarkMoved(b);  // new pairs need a narrow phase
    if (on) {
        const int want = kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG;
        // True when the body was off or when its state does not fit its kind. A dynamic body that
        // sleeps (kinematic false, state not DISABLE_DEACTIVATION) is left asleep, while a
        // sleeping kinematic one is woken.
        if (state == DISABLE_SIMULATION || (kinematic != (state == DISABLE_DEACTIVATION))) {
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.forceActivationState(want);
            body.activate(true);
            MarkMoved(b);
        }
    } else if (state != DISABLE_SIMULATION) {
        body.forceActivationState(DISABLE_SIMULATION);
    }
    // Comes after the activation state is set. For an off body, group 0 drops its pairs while it
    // stays in Bullet's world.
    SetFilter(*bt_, body, on ? LayerBit(b.layer) : 0, on ? matrix_[b.layer] : 0);
}

void PhysicsWorld::WakeAround(const AABB& box) {
    // The two counts are equal when the list holds nothing but holes, so there is no body to wake.
    if (bodies_.size() == bodyHoles_)
        return;
    // The broad phase names the candidates (its boxes hold the bodies' own, a little
    // grown); each is then tested on its exact bounds.
    struct Waker : btBroadphaseAabbCallback {
        AABB grown;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() != kBodySlot)
                return true;
            BodySlot& b = *static_cast<BodySlot*>(o->getUserPointer());
            // Kinematic bodies are left out, as losing a support does not make them fall.
            if (!b.active || !b.body || b.kinematic)
                return true;
            btVector3 mn, mx;
            b.body->getAabb(mn, mx);
            if (grown.Intersects(AABB::FromMinMax(FromBt(mn), FromBt(mx))))
                b.body->activate(true);
            // Returning true goes on with the search, as more than one body may lean on the same
            // box.
            return true;
        }
    } waker;
    // Bodies at rest may stand a small gap away from what carries them. A box with a half height
    // of 0.5 is searched to 0.55, so a body whose lower bound is 0.52 above the centre is still
    // woken.
    waker.grown = AABB(box.center, box.extents + Vector3(0.05f));
    bt_->broadphase.aabbTest(ToBt(waker.grown.min()), ToBt(waker.grown.max()), waker);
}

}  // namespace engine
