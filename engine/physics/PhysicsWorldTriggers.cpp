/*
 * Turns Bullet's contact manifolds into trigger enter and exit callbacks. PrepareNarrowPhase
 * readies a step by putting idle colliders and kinematic bodies to sleep and emptying the trigger
 * contacts of awake pairs. CollectPairs then builds a sorted list of touching pairs and compares
 * it with current_, filling events_ for Dispatch to deliver. DetachFromPairs takes one slot's
 * pairs out of that cycle and delivers their exits at once or queues them in pendingExits_.
 * Callbacks may destroy or disable colliders, so delivery holds Ref handles and resolves them
 * again between calls.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

// Trigger pairs: found in the contact manifolds after each step, compared with the last
// step's, and delivered as exits and enters.

namespace engine {

using namespace physics_detail;

namespace {

// The first id fills the high half, so ids 3 and 7 give (3 << 32) | 7. The smaller id must be
// passed first, or one pair would have two keys.
std::uint64_t PairKey(const Collider* a, const Collider* b) {
    return (static_cast<std::uint64_t>(a->GetInstanceID()) << 32) | b->GetInstanceID();
}

// A few partners kept on the stack; the overflow goes to the heap (rare).
class PartnerList {
  public:
    void Push(const Ref<Collider>& r) {
        if (n_ < inline_.size())
            inline_[n_++] = r;
        else
            overflow_.push_back(r);
    }
    std::size_t size() const { return n_ + overflow_.size(); }
    // With 33 entries, index 32 reads overflow_[0]. The index is not checked and must be below
    // size().
    const Ref<Collider>& operator[](std::size_t i) const {
        return i < n_ ? inline_[i] : overflow_[i - n_];
    }

  private:
    std::array<Ref<Collider>, 32> inline_;
    std::size_t n_ = 0;
    std::vector<Ref<Collider>> overflow_;
};

bool Receives(Collider& c) {
    return c.isActiveAndEnabled() && !c.IsDestroyRequested() &&
           !c.gameObject().IsDestroyRequested();
}

void CallHooks(GameObject& go, Collider& other, bool enter) {
    const Ref<GameObject> goRef(go);
    const Ref<Collider> otherRef(other);
    // Both handles are resolved and the component count is read again on each round, since a hook
    // may destroy either object or add components.
    for (std::size_t i = 0;; ++i) {
        GameObject* g = goRef.get();
        Collider* o = otherRef.get();
        if (!g || !o || g->IsDestroyRequested())
            return;
        const auto& comps = g->components();
        if (i >= comps.size())
            return;
        Component* c = comps[i].get();
        if (!(c->hooks() & Component::kTriggers) || !c->isActiveAndEnabled() ||
            c->IsDestroyRequested())
            continue;
        if (enter)
            c->OnTriggerEnter(*o);
        else
            c->OnTriggerExit(*o);
    }
}

// Calls `visit(manifold, body0, body1)` for each manifold with a trigger in it: solid
// pairs are Bullet's own business.
template <class Visit>
void ForEachTriggerManifold(btDispatcher& d, Visit&& visit) {
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->hasContactResponse() && o1->hasContactResponse())
            continue;
        visit(*m, o0, o1);
    }
}

// A plain collider object carries its slot itself; a body holds a compound, and the contact's
// child index picks the child shape that carries the slot. Other objects and out-of-range indices
// give null, which CollectPairs skips.
ColliderSlot* ContactSlot(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderSlot)
        return static_cast<ColliderSlot*>(o->getUserPointer());
    if (o->getUserIndex() != kBodySlot)
        return nullptr;
    const auto* cs = static_cast<const btCompoundShape*>(o->getCollisionShape());
    if (childIndex < 0 || childIndex >= cs->getNumChildShapes())
        return nullptr;
    return static_cast<ColliderSlot*>(cs->getChildShape(childIndex)->getUserPointer());
}

}  // namespace

// What moved is kept awake for this step and swapped into the awake list; if it has not moved
// again by the next call, it is put to sleep there.
void PhysicsWorld::PrepareNarrowPhase() {
    // A bare collider that did not move sleeps in Bullet: its pairs with other sleepers skip
    // the narrow phase and keep their last contacts, which are still true. The same for
    // kinematic bodies that have something to touch; standing still, they no longer keep
    // awake what rests on them. Only what moved in the last two steps is visited.
    auto bare = [](const ColliderSlot& s) { return s.object && s.active && s.placed && !s.body; };
    // This loop reads the moved flags that the next one clears, so a collider in both lists stays
    // awake.
    for (ColliderSlot* s : awakeColliders_) {
        if (!s->moved && bare(*s) && s->object->getActivationState() != ISLAND_SLEEPING)
            s->object->forceActivationState(ISLAND_SLEEPING);
    }
    for (ColliderSlot* s : movedColliders_) {
        if (bare(*s) && s->object->getActivationState() != DISABLE_DEACTIVATION)
            s->object->forceActivationState(DISABLE_DEACTIVATION);
        s->moved = false;
    }
    awakeColliders_.swap(movedColliders_);
    movedColliders_.clear();

    auto touching = [](const BodySlot& b) {
        return b.rb && b.active && b.body && b.kinematic && !b.members.empty();
    };
    for (BodySlot* b : awakeBodies_) {
        if (b->moved || !touching(*b) || b->body->getActivationState() == ISLAND_SLEEPING)
            continue;
        btRigidBody& body = *b->body;
        body.forceActivationState(ISLAND_SLEEPING);
        // The velocity of its last move would still push what touches it.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
    }
    for (BodySlot* b : movedBodies_) {
        if (touching(*b) && b->body->getActivationState() != DISABLE_DEACTIVATION)
            b->body->forceActivationState(DISABLE_DEACTIVATION);
        b->moved = false;
    }
    awakeBodies_.swap(movedBodies_);
    movedBodies_.clear();
    // Trigger contacts of awake pairs are found afresh, or Bullet would keep points of
    // shapes that have just parted.
    ForEachTriggerManifold(bt_->dispatcher, [](btPersistentManifold& m, const btCollisionObject* o0,
                                               const btCollisionObject* o1) {
        // Pairs of two sleepers keep their points, so CollectPairs still finds them and raises no
        // false exit.
        if (o0->isActive() || o1->isActive())
            m.clearManifold();
    });
}

// Leaves current_ sorted by key and without duplicates, which both the merge below and
// PairPresent's binary search need.
void PhysicsWorld::CollectPairs() {
    next_.clear();
    // Solid pairs raise no trigger events.
    ForEachTriggerManifold(
        bt_->dispatcher,
        [this](btPersistentManifold& m, const btCollisionObject* o0, const btCollisionObject* o1) {
            const int points = m.getNumContacts();
            // Between two plain objects every point names the same pair; compounds may differ.
            const bool onePair =
                o0->getUserIndex() == kColliderSlot && o1->getUserIndex() == kColliderSlot;
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m.getContactPoint(j);
                // Bullet also keeps points for shapes that are merely close; a distance of 0 or
                // less counts as touching.
                if (pt.getDistance() > 0)
                    continue;
                ColliderSlot* a = ContactSlot(o0, pt.m_index0);
                ColliderSlot* b = ContactSlot(o1, pt.m_index1);
                if (!a || !b || a == b || !a->active || !b->active)
                    continue;
                if (!(a->trigger || b->trigger))
                    continue;
                if (a->attachedId != 0 && a->attachedId == b->attachedId)
                    continue;
                if (!(static_cast<unsigned>(matrix_[static_cast<std::size_t>(a->layer)]) &
                      (1u << b->layer)))
                    continue;
                // Ids 7 and 3 are swapped to 3 and 7, giving the same key whichever way round
                // Bullet reports the pair.
                if (a->id > b->id)
                    std::swap(a, b);
                const std::uint64_t key = (static_cast<std::uint64_t>(a->id) << 32) | b->id;
                // This drops only repeats in a row, as the points of one compound manifold can
                // give; the sort and unique below remove the rest.
                if (next_.empty() || next_.back().key != key)
                    next_.push_back({key, a, b});
                if (onePair)
                    break;
            }
        });
    std::sort(next_.begin(), next_.end(),
              [](const PairRec& x, const PairRec& y) { return x.key < y.key; });
    next_.erase(std::unique(next_.begin(), next_.end(),
                            [](const PairRec& x, const PairRec& y) { return x.key == y.key; }),
                next_.end());

    events_.clear();
    std::size_t i = 0, j = 0;
    // Merges two sorted lists: with A and B in current_ and B and C in next_, A is an exit, C an
    // enter, and B raises nothing.
    while (i < current_.size() || j < next_.size()) {
        if (j == next_.size() || (i < current_.size() && current_[i].key < next_[j].key)) {
            events_.push_back({current_[i].a->ref, current_[i].b->ref, false});
            ++i;
        } else if (i == current_.size() || next_[j].key < current_[i].key) {
            events_.push_back({next_[j].a->ref, next_[j].b->ref, true});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // Swapped before the events are delivered, so PairPresent checks enters against the new pairs.
    current_.swap(next_);
}

bool PhysicsWorld::PairPresent(const Collider& a, const Collider& b) const {
    const std::uint64_t key =
        a.GetInstanceID() < b.GetInstanceID() ? PairKey(&a, &b) : PairKey(&b, &a);
    auto it = std::lower_bound(current_.begin(), current_.end(), key,
                               [](const PairRec& p, std::uint64_t k) { return p.key < k; });
    return it != current_.end() && it->key == key;
}

void PhysicsWorld::Dispatch() {
    deliveringExits_.clear();
    // Exits queued by a callback during the loop below land in the emptied pendingExits_ and wait
    // for a later delivery.
    deliveringExits_.swap(pendingExits_);
    for (std::size_t i = 0; i < deliveringExits_.size(); ++i) {
        const PendingExit e = deliveringExits_[i];
        Collider* r = e.receiver.get();
        Collider* l = e.leaver.get();
        if (r && l)
            DeliverSide(*r, *l, false);
    }
    deliveringExits_.clear();

    // Exits before enters: leaving one trigger and entering the next reads in that order.
    for (const bool enter : {false, true}) {
        for (std::size_t i = 0; i < events_.size(); ++i) {
            const PendingEvent ev = events_[i];
            if (ev.enter != enter)
                continue;
            for (int side = 0; side < 2; ++side) {
                // Resolved again for each side, as the first side's callback may have destroyed a
                // collider or removed the pair.
                Collider* a = ev.a.get();
                Collider* b = ev.b.get();
                // Something switched off during an earlier callback: its enter is void.
                if (!a || !b || (enter && !PairPresent(*a, *b)))
                    break;
                if (side == 0)
                    DeliverSide(*a, *b, enter);
                else
                    DeliverSide(*b, *a, enter);
            }
        }
    }
    events_.clear();
}

// The collider's own signal comes first, then the hooks on its object, then those on its attached
// body's object. The body is looked up before any callback runs, since a callback may change the
// slot.
void PhysicsWorld::DeliverSide(Collider& self, Collider& other, bool enter) {
    if (!Receives(self))
        return;
    const Ref<Collider> selfRef(self);
    const Ref<Collider> otherRef(other);
    const ColliderSlot* selfSlot = Find(self);
    Rigidbody* rb = selfSlot ? selfSlot->attached.get() : nullptr;
    const Ref<Rigidbody> rbRef(rb);
    (enter ? self.triggerEntered : self.triggerExited).Raise(other);
    if (!selfRef || !otherRef)
        return;
    CallHooks(self.gameObject(), other, enter);
    Rigidbody* r = rbRef.get();
    // A body on the collider's own object was already covered by the call above and must not hear
    // the event twice.
    if (r && selfRef && otherRef && &r->gameObject() != &selfRef->gameObject())
        CallHooks(r->gameObject(), *otherRef, enter);
}

// Tells the partners, not s itself, that s has left. The pairs leave current_ before any callback,
// so the next CollectPairs raises no second exit and a waiting enter fails PairPresent. remove_if
// keeps the remaining pairs in order, so current_ stays sorted.
void PhysicsWorld::DetachFromPairs(ColliderSlot& s, bool deliverNow) {
    PartnerList partners;
    auto it = std::remove_if(current_.begin(), current_.end(), [&](const PairRec& p) {
        if (p.a != &s && p.b != &s)
            return false;
        partners.Push((p.a == &s ? p.b : p.a)->ref);
        return true;
    });
    current_.erase(it, current_.end());
    for (std::size_t i = 0; i < partners.size(); ++i) {
        if (!deliverNow) {
            pendingExits_.push_back({partners[i], s.ref});
            continue;
        }
        Collider* p = partners[i].get();
        Collider* self = s.ref.get();
        if (p && self)
            DeliverSide(*p, *self, false);
    }
}

// Delivers early the queued exits in which c is the leaver; those in which it is the receiver stay
// queued. Entries are erased before delivery, so that a later Dispatch does not repeat them.
void PhysicsWorld::DeliverPendingExitsOf(Collider& c) {
    PartnerList receivers;
    const Ref<Collider> leaver(c);
    auto it = std::remove_if(pendingExits_.begin(), pendingExits_.end(), [&](const PendingExit& e) {
        if (!(e.leaver == leaver))
            return false;
        receivers.Push(e.receiver);
        return true;
    });
    pendingExits_.erase(it, pendingExits_.end());
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        Collider* r = receivers[i].get();
        Collider* l = leaver.get();
        if (r && l)
            DeliverSide(*r, *l, false);
    }
}

}  // namespace engine
