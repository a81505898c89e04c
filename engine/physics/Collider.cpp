/*
 * Reports a collider's lifecycle and shape changes to its physics world, and finds the body and
 * Transform behind a collider or ray hit. The link is world_, which this code only reads and
 * clears. While it is null, shape changes, disabling and destruction go unreported, and Awake and
 * OnEnable turn to the current world instead.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
void WarnNoWorld() {
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("Physics: a collider was enabled with no physics world installed");
    }
}
}  // namespace

// Reports only if OnDestroy has not already done so, since that clears world_.
Collider::~Collider() {
    if (world_)
        world_->OnColliderDestroyed(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger)
        return;
    isTrigger_ = trigger;
    MarkShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Stops at the first Rigidbody found, starting with the collider's own object. If that one is
    // disabled the result is null, even with an enabled one further up.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            return rb->isActiveAndEnabled() ? rb : nullptr;
    }
    return nullptr;
}

void Collider::MarkShapeChanged() {
    if (world_)
        world_->OnColliderChanged(*this);
}

void Collider::Awake() {
    if (PhysicsWorld* w = world_ ? world_ : PhysicsWorld::Current())
        w->OnColliderAwake(*this);
}

void Collider::OnEnable() {
    PhysicsWorld* w = world_ ? world_ : PhysicsWorld::Current();
    if (!w) {
        WarnNoWorld();
        return;
    }
    w->OnColliderEnabled(*this);
}

void Collider::OnDisable() {
    if (world_)
        world_->OnColliderDisabled(*this);
}

void Collider::OnDestroy() {
    if (world_) {
        PhysicsWorld* w = world_;
        world_ = nullptr;
        w->OnColliderDestroyed(*this);
    }
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace engine
