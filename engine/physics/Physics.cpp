/*
 * Forwards each static call to whichever PhysicsWorld is current at that moment and keeps no state
 * of its own. The world is looked up again every time, so a change of world takes effect with the
 * next call. Without a world, queries find nothing, getters give fixed defaults, and setters are
 * dropped, not stored for a world installed later.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, RaycastHit* hit, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // With no world the cast is skipped: the result is false and the caller's hit stays as it was.
    return w && w->Raycast(Ray(origin, direction), maxDistance, layerMask, triggers, hit);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
    RaycastHit hit;
    PhysicsWorld* w = PhysicsWorld::Current();
    // The local hit is handed out only when the cast succeeds, so a miss gives an empty optional,
    // not a default-filled hit.
    if (w && w->Raycast(ray, maxDistance, layerMask, triggers, &hit))
        return hit;
    return std::nullopt;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->RaycastAllInto(Ray(origin, direction), maxDistance, layerMask, triggers, hits);
    return hits;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                             std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // The count tells how many entries of results are valid; with no world it is 0 and the span is
    // untouched.
    return w ? w->RaycastNonAlloc(Ray(origin, direction), maxDistance, layerMask, triggers, results)
             : 0;
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // A setGravity call made without a world is lost, so this default still comes back after it.
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::setGravity(const Vector3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->setGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->queriesHitTriggers : true;
}

void Physics::setQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->queriesHitTriggers = hit;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // With no world no pair of layers counts as ignored, whatever was set before.
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->SyncTransforms();
}

}  // namespace engine
