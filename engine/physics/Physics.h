#pragma once

#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// The familiar static facade over the current engine's PhysicsWorld. Without a world
// installed, queries find nothing.
//
// Queries see colliders where their Transforms were at the first query of the current
// frame or fixed step (or at the last step, whichever is later); call SyncTransforms
// after moving something to see it in the very next query.
class Physics {
  public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray meets within `maxDistance`, on a layer of `layerMask`.
    // A ray that starts inside a collider does not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        RaycastHit* hit = nullptr,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::optional<RaycastHit> Raycast(
        const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray meets, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest `results.size()` hits, nearest first; returns how many were written.
    // Allocates nothing once warmed up.
    static int RaycastNonAlloc(
        const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static Vector3 gravity();
    static void setGravity(const Vector3& g);

    // Whether trigger colliders are hit by queries with QueryTriggerInteraction::UseGlobal.
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);

    // The collision matrix: layers that ignore each other neither touch, nor trigger.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Brings every collider to its Transform now.
    static void SyncTransforms();
};

}  // namespace engine
