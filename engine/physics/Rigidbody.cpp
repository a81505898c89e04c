/*
 * Keeps a body's settings, velocities and queued pushes in plain fields, so they can be set before
 * a Bullet body exists. Setting changes are stored first, then the world is told through world_.
 * Velocities also go straight to the Bullet body when there is one, while forces and moves wait in
 * pending fields and the world is told the body has work queued. Reads prefer the live Bullet body
 * and fall back on the stored velocity or the Transform.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {
// Gives a per-axis multiplier, 0 for a frozen axis and 1 for a free one: kFreezePositionY (4)
// gives (1, 0, 1).
Vector3 LinearFactor(unsigned c) {
    return {(c & kFreezePositionX) ? 0.0f : 1.0f, (c & kFreezePositionY) ? 0.0f : 1.0f,
            (c & kFreezePositionZ) ? 0.0f : 1.0f};
}
Vector3 AngularFactor(unsigned c) {
    return {(c & kFreezeRotationX) ? 0.0f : 1.0f, (c & kFreezeRotationY) ? 0.0f : 1.0f,
            (c & kFreezeRotationZ) ? 0.0f : 1.0f};
}
}  // namespace

// Looks the body up on every call instead of caching the pointer; null means no world or no slot,
// and callers must handle it.
btRigidBody* Rigidbody::Body() const {
    physics_detail::BodySlot* slot = world_ ? world_->Find(*this) : nullptr;
    return slot ? slot->body.get() : nullptr;
}

// OnDestroy clears world_, so this reports only a body that still has its world.
Rigidbody::~Rigidbody() {
    if (world_)
        world_->OnBodyDestroyed(*this);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic)
        return;
    isKinematic_ = kinematic;
    // Clears the fallback values too, so old motion is not kept for a later return to dynamic.
    if (kinematic)
        storedVelocity_ = storedAngularVelocity_ = Vector3(0);
    if (world_)
        world_->OnBodyChanged(*this);
}

void Rigidbody::setUseGravity(bool use) {
    if (useGravity_ == use)
        return;
    useGravity_ = use;
    if (world_)
        world_->OnBodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
    // Written as a negation so that NaN is refused along with zero and negatives; the old mass
    // stays.
    if (!(mass > 0)) {
        Log::Error("Rigidbody: mass must be positive");
        return;
    }
    mass_ = mass;
    if (world_)
        world_->OnBodyChanged(*this);
}

void Rigidbody::setDrag(float drag) {
    drag_ = drag;
    if (world_)
        world_->OnBodyChanged(*this);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag;
    if (world_)
        world_->OnBodyChanged(*this);
}

void Rigidbody::setConstraints(unsigned constraints) {
    constraints_ = constraints;
    if (btRigidBody* b = Body()) {
        // Strips motion the body already has along axes now frozen: (3, 4, 5) with X frozen
        // becomes (0, 4, 5).
        b->setLinearVelocity(b->getLinearVelocity() * ToBt(LinearFactor(constraints)));
        b->setAngularVelocity(b->getAngularVelocity() * ToBt(AngularFactor(constraints)));
    }
    if (world_)
        world_->OnBodyChanged(*this);
}

Vector3 Rigidbody::velocity() const {
    if (const btRigidBody* b = Body())
        return FromBt(b->getLinearVelocity());
    return storedVelocity_;
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (isKinematic_)
        return;
    storedVelocity_ = v * LinearFactor(constraints_);
    if (btRigidBody* b = Body()) {
        b->setLinearVelocity(ToBt(storedVelocity_));
        // Bullet does not move a sleeping body, so a new velocity needs the body awake to show.
        b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (const btRigidBody* b = Body())
        return FromBt(b->getAngularVelocity());
    return storedAngularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (isKinematic_)
        return;
    storedAngularVelocity_ = w * AngularFactor(constraints_);
    if (btRigidBody* b = Body()) {
        b->setAngularVelocity(ToBt(storedAngularVelocity_));
        b->activate(true);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_)
        return;
    if (world_)
        world_->OnBodyPending(*this);
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            // Divided by the mass at the time of the call, so a later setMass does not rescale it:
            // an impulse of 10 on mass 2 adds 5.
            pendingVelocityChange_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

Vector3 Rigidbody::position() const {
    if (const btRigidBody* b = Body())
        return FromBt(b->getWorldTransform().getOrigin());
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (const btRigidBody* b = Body())
        return FromBt(b->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::MovePosition(const Vector3& position) {
    // The flag marks the target as set, since any position is a valid one. A second call before
    // the step replaces the first.
    hasMovePosition_ = true;
    movePosition_ = position;
    if (world_)
        world_->OnBodyPending(*this);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    hasMoveRotation_ = true;
    moveRotation_ = rotation;
    if (world_)
        world_->OnBodyPending(*this);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* b = Body();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Body())
        b->activate(true);
}

void Rigidbody::Awake() {
    // A world already joined wins over the current one.
    if (PhysicsWorld* w = world_ ? world_ : PhysicsWorld::Current())
        w->OnBodyAwake(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld* w = world_ ? world_ : PhysicsWorld::Current();
    if (w)
        w->OnBodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    if (world_)
        world_->OnBodyDisabled(*this);
}

void Rigidbody::OnDestroy() {
    if (world_) {
        PhysicsWorld* w = world_;
        // Cleared before the call so the destructor does not report the same body again.
        world_ = nullptr;
        w->OnBodyDestroyed(*this);
    }
}

}  // namespace engine
