#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletMemory.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

int ClampLayer(int layer) {
    return layer < 0 || layer > 31 ? 0 : layer;
}

int LayerBit(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}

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
    const Ref<Collider>& operator[](std::size_t i) const {
        return i < n_ ? inline_[i] : overflow_[i - n_];
    }

  private:
    std::array<Ref<Collider>, 32> inline_;
    std::size_t n_ = 0;
    std::vector<Ref<Collider>> overflow_;
};

// Switches a Bullet object's filter. Pairs it had are dropped (the filter may now forbid
// them); when switched on, the broad phase looks for its pairs again at once, even if the
// object does not move.
void SetFilter(BulletWorld& bt, btCollisionObject& o, int group, int mask) {
    btBroadphaseProxy* h = o.getBroadphaseHandle();
    if (!h)
        return;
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

void SetBoxHalf(btBoxShape& shape, const Vector3& half) {
    const btVector3 h(std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f));
    // Bullet keeps part of a box in its margin; thin boxes get a thinner one.
    const btScalar m = std::min<btScalar>(CONVEX_DISTANCE_MARGIN, 0.1f * h[h.minAxis()]);
    shape.setMargin(m);
    shape.setImplicitShapeDimensions(h - btVector3(m, m, m));
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    const float e = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > e * e)
        return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < e;
}

AABB WorldAabb(const ColliderSlot& s) {
    const glm::mat3 r = glm::mat3_cast(s.rotation);
    Vector3 e(0);
    for (int col = 0; col < 3; ++col)
        e += glm::abs(r[col]) * s.half[col];
    return AABB(s.center, e);
}

bool Receives(Collider& c) {
    return c.isActiveAndEnabled() && !c.IsDestroyRequested() &&
           !c.gameObject().IsDestroyRequested();
}

void CallHooks(GameObject& go, Collider& other, bool enter) {
    const Ref<GameObject> goRef(go);
    const Ref<Collider> otherRef(other);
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

Rigidbody* NearestBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            return rb->isActiveAndEnabled() ? rb : nullptr;
    }
    return nullptr;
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

}  // namespace

// ---- life ----

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<BulletWorld>()) {
    // Links the pooled allocator in; it was made Bullet's before main.
    static_cast<void>(bullet_memory::Installed());
    matrix_.fill(~0);
    bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(ToBt(gravity_));
    // Only awake objects need their bounds refreshed; moves refresh their own.
    bt_->world.setForceUpdateAllAabbs(false);
    current_.reserve(256);
    next_.reserve(256);
    events_.reserve(64);
    pendingExits_.reserve(32);
    deliveringExits_.reserve(32);
}

PhysicsWorld::~PhysicsWorld() {
    for (BodySlot* b : bodies_) {
        if (b->body)
            bt_->world.removeRigidBody(b->body.get());
        b->rb->slot_ = nullptr;
        b->rb->world_ = nullptr;
    }
    for (ColliderSlot* s : colliders_) {
        if (s->object)
            bt_->world.removeCollisionObject(s->object.get());
        s->collider->slot_ = nullptr;
        s->collider->world_ = nullptr;
    }
    for (BodySlot* b : bodies_)
        delete b;
    for (ColliderSlot* s : colliders_)
        delete s;
}

PhysicsWorld* PhysicsWorld::Current() {
    if (!Engine::HasCurrent())
        return nullptr;
    return Engine::Current().GetSystem<PhysicsWorld>();
}

PhysicsWorld& InstallPhysics(Engine& engine) {
    if (PhysicsWorld* w = engine.GetSystem<PhysicsWorld>())
        return *w;
    return engine.AddSystem<PhysicsWorld>();
}

void PhysicsWorld::setGravity(const Vector3& g) {
    gravity_ = g;
    bt_->world.setGravity(ToBt(g));
    for (BodySlot* b : bodies_) {
        if (b->body)
            ApplyBodySettings(*b);
    }
}

// ---- collision matrix ----

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0 to 31");
        return;
    }
    const unsigned b1 = 1u << layer1, b2 = 1u << layer2;
    auto& r1 = reinterpret_cast<unsigned&>(matrix_[static_cast<std::size_t>(layer1)]);
    auto& r2 = reinterpret_cast<unsigned&>(matrix_[static_cast<std::size_t>(layer2)]);
    if (ignore) {
        r1 &= ~b2;
        r2 &= ~b1;
    } else {
        r1 |= b2;
        r2 |= b1;
    }
    RefreshAllFilters();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
        return false;
    return (static_cast<unsigned>(matrix_[static_cast<std::size_t>(layer1)]) & (1u << layer2)) == 0;
}

int PhysicsWorld::LayerCollisionMask(int layer) const {
    return matrix_[static_cast<std::size_t>(ClampLayer(layer))];
}

void PhysicsWorld::RefreshAllFilters() {
    for (BodySlot* b : bodies_)
        ApplyFilter(*b);
    for (ColliderSlot* s : colliders_)
        ApplyFilter(*s);
}

// ---- slots ----

ColliderSlot& PhysicsWorld::SlotFor(Collider& c) {
    if (c.slot_)
        return *c.slot_;
    auto* s = new ColliderSlot;
    s->collider = &c;
    s->box = dynamic_cast<BoxCollider*>(&c);
    if (!s->box)
        Log::Error("Physics: only box colliders are simulated ('" + c.gameObject().name() + "')");
    s->ref = &c;
    s->shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    s->shape->setUserPointer(s);
    c.slot_ = s;
    c.world_ = this;
    colliders_.push_back(s);
    return *s;
}

BodySlot& PhysicsWorld::SlotFor(Rigidbody& rb) {
    if (rb.slot_)
        return *rb.slot_;
    auto* b = new BodySlot;
    b->rb = &rb;
    b->ref = &rb;
    rb.slot_ = b;
    rb.world_ = this;
    bodies_.push_back(b);
    return *b;
}

void PhysicsWorld::FreeSlot(ColliderSlot* s) {
    std::erase(colliders_, s);
    std::erase(dirty_, s);
    if (s->object)
        bt_->world.removeCollisionObject(s->object.get());
    s->collider->slot_ = nullptr;
    delete s;
}

void PhysicsWorld::FreeSlot(BodySlot* b) {
    std::erase(bodies_, b);
    std::erase(dirtyBodies_, b);
    if (b->body)
        bt_->world.removeRigidBody(b->body.get());
    b->rb->slot_ = nullptr;
    delete b;
}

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

void PhysicsWorld::MarkSubtreeDirty(Rigidbody& rb) {
    std::vector<Collider*>& list = scratchColliders_;
    list.clear();
    rb.gameObject().GetComponentsInChildren<Collider>(list, true);
    for (Collider* c : list) {
        if (c->slot_)
            MarkDirty(*c->slot_);
    }
    list.clear();
}

// ---- component notifications ----

void PhysicsWorld::OnColliderEnabled(Collider& c) {
    ColliderSlot& s = SlotFor(c);
    s.active = true;
    s.placed = false;
    s.synced = false;
    MarkDirty(s);
}

void PhysicsWorld::OnColliderDisabled(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s || !s->active)
        return;
    s->active = false;
    s->placed = false;
    const bool destroying = c.IsDestroyRequested() || c.gameObject().IsDestroyRequested();
    if (!s->trigger && s->synced)
        WakeAround(WorldAabb(*s));
    if (s->body) {
        std::erase(s->body->members, s);
        s->body->compoundDirty = true;
        MarkDirty(*s->body);
        s->body = nullptr;
    }
    ApplyFilter(*s);
    DetachFromPairs(*s, destroying);
    if (destroying)
        DeliverPendingExitsOf(c);
}

void PhysicsWorld::OnColliderDestroyed(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s)
        return;
    if (s->active)
        OnColliderDisabled(c);
    if (BodySlot* h = s->holder) {
        // The compound must not keep a shape that is about to go.
        std::erase(h->members, s);
        RebuildCompound(*h);
    }
    DeliverPendingExitsOf(c);
    FreeSlot(s);
}

void PhysicsWorld::OnColliderChanged(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s)
        return;
    s->shapeDirty = true;
    if (s->active)
        MarkDirty(*s);
}

void PhysicsWorld::OnBodyEnabled(Rigidbody& rb) {
    BodySlot& b = SlotFor(rb);
    b.active = true;
    b.synced = false;
    MarkDirty(b);
    MarkSubtreeDirty(rb);
}

void PhysicsWorld::OnBodyDisabled(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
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
    MarkSubtreeDirty(rb);
}

void PhysicsWorld::OnBodyDestroyed(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (!b)
        return;
    if (b->active)
        OnBodyDisabled(rb);
    for (ColliderSlot* s : colliders_) {
        if (s->body == b || s->holder == b) {
            s->body = nullptr;
            s->holder = nullptr;
            s->childIndex = -1;
            if (s->active)
                MarkDirty(*s);
        }
    }
    FreeSlot(b);
}

void PhysicsWorld::OnBodyChanged(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (b && b->body)
        ApplyBodySettings(*b);
}

// ---- placing ----

void PhysicsWorld::Flush() {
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
        if (!b->active)
            continue;
        if (!b->body)
            CreateBody(*b);
        ApplyFilter(*b);
        if (b->compoundDirty)
            RebuildCompound(*b);
    }
    dirtyBodies_.clear();
}

void PhysicsWorld::Place(ColliderSlot& s) {
    if (!s.box)
        return;
    Collider& c = *s.collider;
    Rigidbody* rb = NearestBody(c);
    if (rb && !rb->slot_)
        rb = nullptr;
    s.attached = rb;
    s.trigger = c.isTrigger();
    s.layer = ClampLayer(c.gameObject().layer());
    BodySlot* target = (rb && !s.trigger) ? rb->slot_ : nullptr;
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
    if (!target) {
        SyncCollider(s, true);
        const int owner = rb ? static_cast<int>(rb->GetInstanceID()) : 0;
        if (!s.object) {
            CreateObject(s, owner);
        } else {
            int flags = s.object->getCollisionFlags();
            flags = s.trigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                              : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
            const bool changed =
                flags != s.object->getCollisionFlags() || owner != s.object->getUserIndex2();
            s.object->setCollisionFlags(flags);
            s.object->setUserIndex2(owner);
            ApplyFilter(s);
            if (changed)
                Repair(*bt_, *s.object);
        }
    } else if (s.object) {
        ApplyFilter(s);
    }
}

void PhysicsWorld::CreateObject(ColliderSlot& s, int owner) {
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
    o.forceActivationState(DISABLE_SIMULATION);
    bt_->world.addCollisionObject(&o, 0, 0);
    ApplyFilter(s);
}

void PhysicsWorld::CreateBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    b.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(rb.mass_, 1e-4f), nullptr,
                                                b.compound.get(), btVector3(1, 1, 1));
    ci.m_friction = 0.6f;
    b.body = std::make_unique<btRigidBody>(ci);
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setUserIndex(kBodySlot);
    body.setUserIndex2(static_cast<int>(rb.GetInstanceID()));
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const Transform& t = rb.transform();
    const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    b.synced = true;
    b.syncedChange = t.changeCount();
    b.layer = ClampLayer(rb.gameObject().layer());
    body.forceActivationState(DISABLE_SIMULATION);
    bt_->world.addRigidBody(&body, 0, 0);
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
    bool same = cs.getNumChildShapes() == static_cast<int>(b.members.size());
    for (int i = 0; same && i < cs.getNumChildShapes(); ++i)
        same = cs.getChildShape(i) == b.members[static_cast<std::size_t>(i)]->shape.get();
    if (!same) {
        for (int i = 0; i < cs.getNumChildShapes(); ++i) {
            auto* s = static_cast<ColliderSlot*>(cs.getChildShape(i)->getUserPointer());
            s->holder = nullptr;
            s->childIndex = -1;
        }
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
        ApplyBodySettings(b);
        if (b.active)
            bt_->world.updateSingleAabb(b.body.get());
    }
}

void PhysicsWorld::ApplyBodySettings(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic_;
    int flags = body.getCollisionFlags();
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        const float m = std::max(rb.mass_, 1e-4f);
        btVector3 inertia(m / 6, m / 6, m / 6);  // a unit cube when it has no shape
        if (b.compound && b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
    }
    body.updateInertiaTensor();
    body.setGravity(!kinematic && rb.useGravity_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    // Bullet damps by (1 - d)^dt; game engines by about e^(-drag dt).
    body.setDamping(1.0f - std::exp(-std::max(rb.drag_, 0.0f)),
                    1.0f - std::exp(-std::max(rb.angularDrag_, 0.0f)));
    const unsigned c = rb.constraints_;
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
    const bool on = s.active && s.placed && !s.body;
    const btBroadphaseProxy* h = s.object->getBroadphaseHandle();
    const int group = on ? LayerBit(s.layer) : 0;
    const int mask = on ? matrix_[s.layer] : 0;
    if (h && (h->m_collisionFilterGroup != group || h->m_collisionFilterMask != mask))
        s.moved = true;  // new pairs need a narrow phase
    SetFilter(*bt_, *s.object, group, mask);
    if (!on) {
        if (s.object->getActivationState() != DISABLE_SIMULATION)
            s.object->forceActivationState(DISABLE_SIMULATION);
    } else if (s.object->getActivationState() == DISABLE_SIMULATION) {
        s.object->forceActivationState(DISABLE_DEACTIVATION);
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
    if (on) {
        const int want = kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG;
        if (state == DISABLE_SIMULATION || (kinematic != (state == DISABLE_DEACTIVATION))) {
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.forceActivationState(want);
            body.activate(true);
        }
    } else if (state != DISABLE_SIMULATION) {
        body.forceActivationState(DISABLE_SIMULATION);
    }
    SetFilter(*bt_, body, on ? LayerBit(b.layer) : 0, on ? matrix_[b.layer] : 0);
}

void PhysicsWorld::WakeAround(const AABB& box) {
    if (bodies_.empty())
        return;
    const AABB grown(box.center, box.extents + Vector3(0.05f));
    for (BodySlot* b : bodies_) {
        if (!b->active || !b->body || b->rb->isKinematic_)
            continue;
        btVector3 mn, mx;
        b->body->getAabb(mn, mx);
        if (grown.Intersects(AABB::FromMinMax(FromBt(mn), FromBt(mx))))
            b->body->activate(true);
    }
}

// ---- syncing ----

void PhysicsWorld::SyncAll(bool stepping) {
    hasDynamic_ = false;
    for (const BodySlot* b : bodies_)
        hasDynamic_ = hasDynamic_ || (b->active && b->body && !b->rb->isKinematic_);
    for (BodySlot* b : bodies_) {
        if (b->active && b->body)
            SyncBody(*b, stepping);
    }
    for (ColliderSlot* s : colliders_) {
        if (s->active && s->placed)
            SyncCollider(*s, false);
    }
    syncedFrame_ = Engine::HasCurrent() ? Time::frameCount() : 0;
    syncedStep_ = stepCount_;
}

void PhysicsWorld::SyncBody(BodySlot& b, bool stepping) {
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    btRigidBody& body = *b.body;
    const int layer = ClampLayer(rb.gameObject().layer());
    if (layer != b.layer) {
        b.layer = layer;
        ApplyFilter(b);
    }
    if (stepping) {
        if (rb.hasMovePosition_) {
            rb.hasMovePosition_ = false;
            t.setPosition(rb.movePosition_);
        }
        if (rb.hasMoveRotation_) {
            rb.hasMoveRotation_ = false;
            t.setRotation(rb.moveRotation_);
        }
    }
    const std::uint32_t cc = t.changeCount();
    if (!b.synced || cc != b.syncedChange) {
        if (hasDynamic_ && b.synced && rb.isKinematic_ && !b.members.empty()) {
            btVector3 mn, mx;
            body.getAabb(mn, mx);
            WakeAround(AABB::FromMinMax(FromBt(mn), FromBt(mx)));
        }
        const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
        body.setWorldTransform(pose);
        // A kinematic body keeps its previous pose so Bullet derives its velocity.
        if (!rb.isKinematic_ || !b.synced) {
            body.setInterpolationWorldTransform(pose);
            if (!rb.isKinematic_)
                body.activate(true);
        }
        if (body.getBroadphaseHandle() && body.getBroadphaseHandle()->m_collisionFilterGroup != 0)
            bt_->world.updateSingleAabb(&body);
        b.synced = true;
        b.syncedChange = cc;
    }
    if (!stepping)
        return;
    if (!rb.isKinematic_) {
        const Vector3 f = rb.pendingForce_ + rb.pendingAcceleration_ * std::max(rb.mass_, 1e-4f);
        if (f != Vector3(0)) {
            body.applyCentralForce(ToBt(f));
            body.activate(true);
        }
        if (rb.pendingVelocityChange_ != Vector3(0)) {
            body.setLinearVelocity(body.getLinearVelocity() +
                                   ToBt(rb.pendingVelocityChange_) * body.getLinearFactor());
            body.activate(true);
        }
    }
    rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3(0);
}

void PhysicsWorld::SyncCollider(ColliderSlot& s, bool force) {
    if (!s.box)
        return;
    const Transform& t = s.collider->transform();
    const int layer = ClampLayer(s.collider->gameObject().layer());
    if (layer != s.layer) {
        s.layer = layer;
        ApplyFilter(s);
    }
    const std::uint32_t cc = t.changeCount();
    if (!force && s.synced && cc == s.syncedChange && !s.shapeDirty)
        return;
    Vector3 center, half;
    Quaternion rotation;
    s.box->WorldBox(center, rotation, half);
    const bool shapeChanged = !s.synced || s.shapeDirty ||
                              glm::any(glm::greaterThan(glm::abs(half - s.half), Vector3(1e-6f)));
    // Something may have rested on where it was.
    if (hasDynamic_ && s.synced && !s.trigger && !s.body)
        WakeAround(WorldAabb(s));
    s.moved = true;
    s.center = center;
    s.rotation = rotation;
    s.half = half;
    if (shapeChanged)
        SetBoxHalf(*s.shape, half);
    const btTransform world(ToBt(rotation), ToBt(center));
    if (s.body) {
        BodySlot& b = *s.body;
        if (b.body) {
            const btTransform local = b.body->getWorldTransform().inverse() * world;
            if (s.holder == &b && s.childIndex >= 0) {
                if (shapeChanged || !NearlyEqual(local, s.local)) {
                    s.local = local;
                    b.compound->updateChildTransform(s.childIndex, local, true);
                    if (b.active)
                        bt_->world.updateSingleAabb(b.body.get());
                }
            } else {
                s.local = local;
            }
        }
    } else if (s.object) {
        s.object->setWorldTransform(world);
        if (s.object->getBroadphaseHandle() &&
            s.object->getBroadphaseHandle()->m_collisionFilterGroup != 0)
            bt_->world.updateSingleAabb(s.object.get());
    }
    s.synced = true;
    s.syncedChange = cc;
    s.shapeDirty = false;
}

void PhysicsWorld::SyncTransforms() {
    Flush();
    SyncAll(false);
}

void PhysicsWorld::PrepareQuery() {
    Flush();
    const int frame = Engine::HasCurrent() ? Time::frameCount() : 0;
    if (frame != syncedFrame_ || stepCount_ != syncedStep_)
        SyncAll(false);
}

// ---- the step ----

void PhysicsWorld::OnFixedStep() {
    Step(Time::fixedDeltaTime());
}

void PhysicsWorld::Step(float dt) {
    if (stepping_) {
        Log::Error("Physics: a step can't run inside another step");
        return;
    }
    stepping_ = true;
    Flush();
    SyncAll(true);
    PrepareNarrowPhase();
    bt_->world.stepSimulation(dt, 0, dt);
    ++stepCount_;
    WriteBack();
    CollectPairs();
    Dispatch();
    stepping_ = false;
}

void PhysicsWorld::PrepareNarrowPhase() {
    // A bare collider that did not move sleeps in Bullet: its pairs with other sleepers skip
    // the narrow phase and keep their last contacts, which are still true.
    for (ColliderSlot* s : colliders_) {
        if (!s->object || !s->active || !s->placed || s->body)
            continue;
        const int want = s->moved ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
        if (s->object->getActivationState() != want)
            s->object->forceActivationState(want);
        s->moved = false;
    }
    // Trigger contacts of awake pairs are found afresh, or Bullet would keep points of
    // shapes that have just parted.
    ForEachTriggerManifold(bt_->dispatcher, [](btPersistentManifold& m, const btCollisionObject* o0,
                                               const btCollisionObject* o1) {
        if (o0->isActive() || o1->isActive())
            m.clearManifold();
    });
}

void PhysicsWorld::WriteBack() {
    for (BodySlot* b : bodies_) {
        if (!b->active || !b->body || b->rb->isKinematic_)
            continue;
        btRigidBody& body = *b->body;
        if (!body.isActive())
            continue;
        Transform& t = b->rb->transform();
        const btTransform& w = body.getWorldTransform();
        t.setPosition(FromBt(w.getOrigin()));
        t.setRotation(FromBt(w.getRotation()));
        b->syncedChange = t.changeCount();
        // Queries between steps need the body's current bounds.
        bt_->world.updateSingleAabb(&body);
    }
}

namespace {

ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex) {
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
                if (pt.getDistance() > 0)
                    continue;
                ColliderSlot* a = SlotOf(o0, pt.m_index0);
                ColliderSlot* b = SlotOf(o1, pt.m_index1);
                if (!a || !b || a == b || !a->active || !b->active)
                    continue;
                if (!(a->trigger || b->trigger))
                    continue;
                if (a->attached.IsSet() && a->attached == b->attached)
                    continue;
                if (!(static_cast<unsigned>(matrix_[static_cast<std::size_t>(a->layer)]) &
                      (1u << b->layer)))
                    continue;
                if (a->collider->GetInstanceID() > b->collider->GetInstanceID())
                    std::swap(a, b);
                const std::uint64_t key = PairKey(a->collider, b->collider);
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

void PhysicsWorld::DeliverSide(Collider& self, Collider& other, bool enter) {
    if (!Receives(self))
        return;
    const Ref<Collider> selfRef(self);
    const Ref<Collider> otherRef(other);
    Rigidbody* rb = self.slot_ ? self.slot_->attached.get() : nullptr;
    const Ref<Rigidbody> rbRef(rb);
    (enter ? self.triggerEntered : self.triggerExited).Raise(other);
    if (!selfRef || !otherRef)
        return;
    CallHooks(self.gameObject(), other, enter);
    Rigidbody* r = rbRef.get();
    if (r && selfRef && otherRef && &r->gameObject() != &selfRef->gameObject())
        CallHooks(r->gameObject(), *otherRef, enter);
}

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

// ---- queries ----

namespace {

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
    if (ray.direction == Vector3(0) || !(maxDistance > 0))
        return;
    PrepareQuery();
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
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
        if (!found || h.distance < best.distance) {
            best = h;
            found = true;
        }
    });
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
    RaycastAllInto(ray, maxDistance, layerMask, triggers, scratchHits_);
    const std::size_t n = std::min(results.size(), scratchHits_.size());
    std::copy_n(scratchHits_.begin(), n, results.begin());
    return static_cast<int>(n);
}

}  // namespace engine
