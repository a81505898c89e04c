/*
 * Holds the life of the simulation, the layer matrix and the order of a step. Each layer's row of
 * matrix_ is a bit mask that the filters copy into Bullet's objects, so a change to the matrix has
 * to be followed by a refresh of those filters. Step runs its phases in a fixed order: waiting
 * changes are placed, Transforms are read, Bullet simulates, poses are written back, and trigger
 * pairs are gathered and then delivered. The flag stepping_ covers that whole run.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletMemory.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

// ---- life ----

PhysicsWorld::PhysicsWorld()
    : bt_(std::make_unique<BulletWorld>()), slots_(std::make_unique<Slots>()) {
    // Links the pooled allocator in; it was made Bullet's before main.
    static_cast<void>(bullet_memory::Installed());
    // All 32 bits of each row are set, so at the start each layer meets each other one and itself.
    matrix_.fill(~0);
    bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(ToBt(gravity_));
    // Only awake objects need their bounds refreshed; moves refresh their own.
    bt_->world.setForceUpdateAllAabbs(false);
    // Moved objects look for their pairs together, once per step, instead of each at its
    // own move.
    bt_->broadphase.m_deferedcollide = true;
    current_.reserve(256);
    next_.reserve(256);
    events_.reserve(64);
    pendingExits_.reserve(32);
    deliveringExits_.reserve(32);
}

// The slots own the Bullet objects and, declared after bt_, are destroyed before it. The objects
// therefore leave Bullet's world here, or it would be torn down while holding pointers to freed
// ones.
PhysicsWorld::~PhysicsWorld() {
    for (BodySlot* b : bodies_) {
        if (!b)
            continue;
        if (b->body && InWorld(*b->body))
            bt_->world.removeRigidBody(b->body.get());
        b->rb->slot_ = {};
        // The component may outlive the world, so it must not keep a slot or a world that is gone.
        b->rb->world_ = nullptr;
    }
    for (ColliderSlot* s : colliders_) {
        if (!s)
            continue;
        if (s->object && InWorld(*s->object))
            bt_->world.removeCollisionObject(s->object.get());
        s->collider->slot_ = {};
        s->collider->world_ = nullptr;
    }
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
    // Bodies are made with BT_DISABLE_WORLD_GRAVITY, so the world's own gravity does not reach
    // them and each is given the new value here.
    for (BodySlot* b : bodies_) {
        if (b && b->body)
            ApplyBodySettings(*b);
    }
}

// ---- collision matrix ----

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0 to 31");
        return;
    }
    // Both rows change, which keeps the matrix symmetric. Ignoring layers 3 and 5 clears bit 5 in
    // row 3 and bit 3 in row 5; with two equal layers the row loses its own bit.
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
    for (BodySlot* b : bodies_) {
        if (b)
            ApplyFilter(*b);
    }
    for (ColliderSlot* s : colliders_) {
        if (s)
            ApplyFilter(*s);
    }
}

// ---- the step ----

void PhysicsWorld::OnFixedStep() {
    Step(Time::fixedDeltaTime());
}

void PhysicsWorld::Step(float dt) {
    // Still set while Dispatch runs, so a trigger callback that asks for a step is refused instead
    // of changing lists being walked.
    if (stepping_) {
        Log::Error("Physics: a step can't run inside another step");
        return;
    }
    stepping_ = true;
    Flush();
    SyncAll(true);
    PrepareNarrowPhase();
    // With zero substeps Bullet advances by exactly dt in a single step and carries no time over
    // to the next call.
    bt_->world.stepSimulation(dt, 0, dt);
    ++stepCount_;
    WriteBack();
    CollectPairs();
    Dispatch();
    stepping_ = false;
}

}  // namespace engine
