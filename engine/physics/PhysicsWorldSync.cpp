/*
 * Carries poses between Transforms and Bullet in both directions. A sync pass gathers the slots
 * whose transforms the watcher reports, then updates bodies before colliders, because a compound
 * child's local pose is measured from its body's new world pose. SyncTransforms runs the pass
 * unconditionally, while PrepareQuery runs it only when the frame or step count has moved on.
 * WriteBack copies active dynamic bodies the other way and records the change count it leaves
 * behind, so that the next pass does not mistake the simulation's result for an outside edit.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

// Bullet brought to the Transforms before a step or a query, and dynamic bodies' poses
// written back after it.

namespace engine {

using namespace physics_detail;

namespace {

void SetBoxHalf(btBoxShape& shape, const Vector3& half) {
    // Half extents are floored at 1e-4, so a zero size still leaves the box some thickness. With
    // Bullet's usual margin of 0.04, a half size of (0.5, 0.5, 0.05) gets min(0.04, 0.005) =
    // 0.005.
    const btVector3 h(std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f));
    // Bullet keeps part of a box in its margin; thin boxes get a thinner one.
    const btScalar m = std::min<btScalar>(CONVEX_DISTANCE_MARGIN, 0.1f * h[h.minAxis()]);
    shape.setMargin(m);
    // Margin and stored dimensions add up to the full half size. They are written after setMargin,
    // which adjusts them itself.
    shape.setImplicitShapeDimensions(h - btVector3(m, m, m));
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    const float e = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > e * e)
        return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    // q and -q are the same rotation, so a dot product of -1 passes as well as 1.
    return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < e;
}

}  // namespace

void PhysicsWorld::SyncAll(bool stepping) {
    CloseListHoles();
    hasDynamic_ = !dynamicBodies_.empty();
    // Before a step, what is awake gets its bounds (and its pairs) from the step.
    boundsFromStep_ = stepping;
    GatherVisits(stepping);
    for (BodySlot* b : visitBodies_) {
        if (b->active && b->body)
            SyncBody(*b, stepping);
    }
    for (ColliderSlot* s : visitColliders_) {
        if (s->active && s->placed)
            SyncCollider(*s, false);
    }
    boundsFromStep_ = false;
    syncedFrame_ = Engine::HasCurrent() ? Time::frameCount() : 0;
    syncedStep_ = stepCount_;
}

// Slots come from changed tags and, before a step, from stepBodies_; the visiting flag keeps one
// reached both ways from being listed twice. A sync outside a step leaves stepBodies_ queued for
// the next one.
void PhysicsWorld::GatherVisits(bool stepping) {
    visitBodies_.clear();
    visitColliders_.clear();
    auto visitBody = [this](BodySlot* b) {
        if (!b->visiting) {
            b->visiting = true;
            visitBodies_.push_back(b);
        }
    };
    watcher_.Take(changedTags_);
    for (const std::uint32_t tag : changedTags_) {
        if (tag >= watched_.size())
            continue;
        const Watched& w = watched_[tag];
        if (w.body)
            visitBody(w.body);
        for (ColliderSlot* s = w.colliders; s; s = s->nextWatched) {
            if (!s->visiting) {
                s->visiting = true;
                visitColliders_.push_back(s);
            }
        }
    }
    if (stepping) {
        for (BodySlot* b : stepBodies_) {
            b->stepPending = false;
            visitBody(b);
        }
        stepBodies_.clear();
    }
    // In slot order, as a walk over every slot would meet them: Bullet's pair lists, and
    // so its results, depend on the order objects are updated in.
    std::sort(visitBodies_.begin(), visitBodies_.end(),
              [](const BodySlot* a, const BodySlot* b) { return a->listed < b->listed; });
    std::sort(visitColliders_.begin(), visitColliders_.end(),
              [](const ColliderSlot* a, const ColliderSlot* b) { return a->listed < b->listed; });
    for (BodySlot* b : visitBodies_)
        b->visiting = false;
    for (ColliderSlot* s : visitColliders_)
        s->visiting = false;
}

void PhysicsWorld::SyncBody(BodySlot& b, bool stepping) {
    Rigidbody& rb = *b.rb;
    Transform& t = *b.transform;
    btRigidBody& body = *b.body;
    const int layer = ClampLayer(b.go->layer());
    if (layer != b.layer) {
        b.layer = layer;
        ApplyFilter(b);
    }
    if (stepping) {
        // Requested moves wait for a step and go through the Transform before its change count is
        // read, so they take the same path as an outside edit.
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
        // The bounds are those of the old pose, so this must come before setWorldTransform: what
        // rested on a kinematic body has to wake when it leaves.
        if (hasDynamic_ && b.synced && rb.isKinematic_ && !b.members.empty()) {
            btVector3 mn, mx;
            body.getAabb(mn, mx);
            WakeAround(AABB::FromMinMax(FromBt(mn), FromBt(mx)));
        }
        const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
        body.setWorldTransform(pose);
        // A kinematic body keeps its previous pose so Bullet derives its velocity.
        if (!rb.isKinematic_ || !b.synced) {
            // On its first sync a kinematic body comes here too, having no earlier synced pose to
            // derive a velocity from.
            body.setInterpolationWorldTransform(pose);
            if (!rb.isKinematic_)
                body.activate(true);
        }
        // Moved, it is awake for the step, which brings its bounds up to date.
        MarkMoved(b);
        if (!boundsFromStep_ && body.getBroadphaseHandle() &&
            body.getBroadphaseHandle()->m_collisionFilterGroup != 0)
            bt_->world.updateSingleAabb(&body);
        b.synced = true;
        b.syncedChange = cc;
    }
    if (!stepping)
        return;
    if (!rb.isKinematic_) {
        // Acceleration becomes force through the mass: mass 2, acceleration (0, 3, 0) and force
        // (0, 1, 0) give (0, 7, 0).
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
    // Cleared for kinematic bodies as well, so that nothing stored up is released if one turns
    // dynamic later.
    rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vector3(0);
}

// Recomputes the world box unless the change count and the shape are both as last synced; force
// overrides that test. A slot without a box is left alone.
void PhysicsWorld::SyncCollider(ColliderSlot& s, bool force) {
    if (!s.box)
        return;
    const Transform& t = *s.transform;
    const int layer = ClampLayer(s.go->layer());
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
    MarkMoved(s);
    s.center = center;
    s.rotation = rotation;
    s.half = half;
    if (shapeChanged)
        SetBoxHalf(*s.shape, half);
    const btTransform world(ToBt(rotation), ToBt(center));
    if (s.body) {
        BodySlot& b = *s.body;
        if (b.body) {
            // An unrotated body at (10, 0, 0) and a collider at (12, 0, 0) give a local origin of
            // (2, 0, 0).
            const btTransform local = b.body->getWorldTransform().inverse() * world;
            if (s.holder == &b && s.childIndex >= 0) {
                // When body and collider move together, the local pose stays within tolerance and
                // the compound is not touched.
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
        // Moved, it is awake for the step, which brings its bounds up to date.
        if (!boundsFromStep_ && s.object->getBroadphaseHandle() &&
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

// A Transform changed after the last sync stays unseen by queries until a step, a new frame or
// SyncTransforms; Flush, though, runs every time.
void PhysicsWorld::PrepareQuery() {
    Flush();
    const int frame = Engine::HasCurrent() ? Time::frameCount() : 0;
    if (frame != syncedFrame_ || stepCount_ != syncedStep_)
        SyncAll(false);
}

void PhysicsWorld::WriteBack() {
    // In slot order, as the pose updates feed the broad phase.
    if (dynamicOrderDirty_) {
        std::sort(dynamicBodies_.begin(), dynamicBodies_.end(),
                  [](const BodySlot* a, const BodySlot* b) { return a->listed < b->listed; });
        dynamicOrderDirty_ = false;
    }
    for (BodySlot* b : dynamicBodies_) {
        btRigidBody& body = *b->body;
        if (!body.isActive())
            continue;
        Transform& t = *b->transform;
        const btTransform& w = body.getWorldTransform();
        t.setPosition(FromBt(w.getOrigin()));
        t.setRotation(FromBt(w.getRotation()));
        // Read after both setters. With an older count, SyncBody would see a change, write the
        // pose back and reactivate the body, so that it could not settle.
        b->syncedChange = t.changeCount();
        // Queries between steps need the body's current bounds.
        bt_->world.updateSingleAabb(&body);
    }
}

}  // namespace engine
