#pragma once

// Bullet-side state of colliders and bodies. Only the physics sources include this; the
// rest of the engine and the game never see Bullet.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/core/Ref.h"
#include "engine/physics/AABB.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/SlotPool.h"

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

// btCollisionObject::getUserIndex() tells which slot type getUserPointer() is.
enum SlotKind : int { kColliderSlot = 1, kBodySlot = 2 };

struct BodySlot;

// A compound whose list of children can be given room ahead of need.
class Compound : public btCompoundShape {
  public:
    Compound() : btCompoundShape(false) {}
    void Reserve(int children) { m_children.reserve(children); }
};

struct ColliderSlot {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    bool live = false;
    std::size_t listed = 0;  // its place in the world's list of colliders
    Collider* collider = nullptr;
    BoxCollider* box = nullptr;
    Ref<Collider> ref;
    std::uint32_t id = 0;  // the collider's instance id, kept here for the pair walks
    // Its object and Transform, for the walks over every slot (one pointer less to follow).
    GameObject* go = nullptr;
    const Transform* transform = nullptr;
    // Its Transform's tag in the world's watcher, and the next collider on that Transform.
    std::uint32_t watch = 0;
    ColliderSlot* nextWatched = nullptr;
    bool visiting = false;  // listed for the sync under way
    std::unique_ptr<btBoxShape> shape;
    // Its own Bullet object, for triggers and for solid colliders without a body. Once
    // placed it stays in the world until the collider is destroyed.
    std::unique_ptr<btCollisionObject> object;

    bool active = false;         // enabled and on an active object
    bool queued = false;         // waiting in the world's dirty list
    bool placed = false;         // Place() ran since it was last enabled
    BodySlot* body = nullptr;    // the body it is a member of (solid, attached, active)
    BodySlot* holder = nullptr;  // the body whose compound holds its shape right now
    int childIndex = -1;
    Ref<Rigidbody> attached;       // for callbacks; may differ from `body` for triggers
    std::uint32_t attachedId = 0;  // its instance id, 0 for none
    bool trigger = false;
    int layer = 0;

    // Pose as last synced from the Transform.
    bool synced = false;
    // Since the last step: keeps its Bullet object awake for the next one (and it is in the
    // world's list of moved colliders).
    bool moved = false;
    bool shapeDirty = true;
    std::uint32_t syncedChange = 0;
    Vector3 center{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 half{0.5f, 0.5f, 0.5f};
    btTransform local = btTransform::getIdentity();  // in the body, when in a compound
};

struct BodySlot {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    bool live = false;
    std::size_t listed = 0;  // its place in the world's list of bodies
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    GameObject* go = nullptr;
    Transform* transform = nullptr;
    std::uint32_t watch = 0;     // its Transform's tag in the world's watcher
    bool visiting = false;       // listed for the sync under way
    bool stepPending = false;    // a move or force waits for the next step
    bool dynamicListed = false;  // in the world's list of simulated dynamic bodies
    bool kinematic = false;      // as its Bullet body was last set up
    std::unique_ptr<Compound> compound;
    std::unique_ptr<btRigidBody> body;
    // Made when the component woke, outside Bullet's world, and taken as `compound` and
    // `body` (and put in the world) when it is first enabled: the first use in play
    // allocates nothing.
    std::unique_ptr<Compound> spareCompound;
    std::unique_ptr<btRigidBody> spareBody;
    std::vector<ColliderSlot*> members;  // active solid colliders it is made of
    int solidColliders = 0;              // solid colliders woken below it (room kept)
    bool active = false;
    bool queued = false;
    bool compoundDirty = true;
    int layer = 0;
    bool synced = false;
    // Since the last step (and in the world's list of moved bodies). A kinematic body that
    // did not move sleeps in Bullet, so what rests on it may sleep too.
    bool moved = false;
    std::uint32_t syncedChange = 0;
};

// Rejects pairs that the layer filters or a shared body rule out.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // userIndex2: instance id of the body the object belongs to, 0 for none.
        return o0->getUserIndex2() == 0 || o0->getUserIndex2() != o1->getUserIndex2();
    }
};

// Bullet's arrays grow as a world fills, some of them one element at a time. The world
// gives them room ahead of need as its objects are made (a pool's preload), so steady play
// never reallocates them. Room given changes no order: results stay the same.

// Room for a count of entries, kept a power of two like Bullet's own growth.
inline int RoomFor(int count) {
    int room = 64;
    while (room < count)
        room *= 2;
    return room;
}

// The broad phase's pair cache, which otherwise doubles its pair list and hash tables as
// pairs first reach each power of two.
class PairCache : public btHashedOverlappingPairCache {
  public:
    void Reserve(int pairs) {
        btBroadphasePairArray& list = getOverlappingPairArray();
        if (list.capacity() >= pairs)
            return;
        // As the cache grows itself: a power-of-two list, tables as long, pairs rehashed.
        list.reserve(pairs);
        m_hashTable.resize(pairs);
        m_next.resize(pairs);
        for (int i = 0; i < pairs; ++i)
            m_hashTable[i] = m_next[i] = BT_NULL_PAIR;
        const unsigned mask = static_cast<unsigned>(pairs - 1);
        for (int i = 0; i < list.size(); ++i) {
            const unsigned hash = Hash(static_cast<unsigned>(list[i].m_pProxy0->getUid()),
                                       static_cast<unsigned>(list[i].m_pProxy1->getUid())) &
                                  mask;
            m_next[i] = m_hashTable[hash];
            m_hashTable[hash] = i;
        }
    }

  private:
    // The cache's own hash of a pair of proxy ids.
    static unsigned Hash(unsigned id1, unsigned id2) {
        unsigned key = id1 | (id2 << 16);
        key += ~(key << 15);
        key ^= (key >> 10);
        key += (key << 3);
        key ^= (key >> 6);
        key += ~(key << 11);
        key ^= (key >> 16);
        return key;
    }
};

// The solver sizes its body list and its contact orderings to exactly what a step needs.
class Solver : public btSequentialImpulseConstraintSolver {
  public:
    void Reserve(int bodies, int contacts) {
        Grow(m_tmpSolverBodyPool, bodies + 1);
        Grow(m_kinematicBodyUniqueIdToSolverBodyTable, bodies + 1);
        Grow(m_tmpSolverContactConstraintPool, contacts);
        Grow(m_tmpSolverContactFrictionConstraintPool, 2 * contacts);
        Grow(m_orderTmpConstraintPool, 2 * contacts);
        Grow(m_orderFrictionConstraintPool, 2 * contacts);
    }

  private:
    template <class Array>
    static void Grow(Array& a, int room) {
        if (a.capacity() < room)
            a.reserve(room);
    }
};

// Also checks the filters at the narrow phase, so a pair left over from before a filter
// change never produces contacts.
class FilteredDispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    void Reserve(int manifolds) {
        if (m_manifoldsPtr.capacity() < manifolds)
            m_manifoldsPtr.reserve(manifolds);
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        const btBroadphaseProxy* pa = a->getBroadphaseHandle();
        const btBroadphaseProxy* pb = b->getBroadphaseHandle();
        if (pa && pb &&
            ((pa->m_collisionFilterGroup & pb->m_collisionFilterMask) == 0 ||
             (pb->m_collisionFilterGroup & pa->m_collisionFilterMask) == 0))
            return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// The dynamics world, its lists of objects given room ahead of need.
class DynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void Reserve(int objects) {
        if (m_collisionObjects.capacity() < objects)
            m_collisionObjects.reserve(objects);
        if (m_nonStaticRigidBodies.capacity() < objects)
            m_nonStaticRigidBodies.reserve(objects);
    }
};

struct Slots {
    SlotPool<ColliderSlot> colliders;
    SlotPool<BodySlot> bodies;
};

struct BulletWorld {
    btDefaultCollisionConfiguration config;
    FilteredDispatcher dispatcher{&config};
    PairCache pairs;
    Broadphase broadphase{&pairs};
    Solver solver;
    OverlapFilter filter;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

// Bullet parts made ahead of use wait outside Bullet's world, which walks every object it
// holds at each step; the world has room for them (its lists reserved, the blocks of their
// broad-phase entries put by in the allocator), so adding one when first used allocates
// nothing.
inline bool InWorld(const btCollisionObject& o) {
    return o.getWorldArrayIndex() >= 0;
}

inline int ClampLayer(int layer) {
    return layer < 0 || layer > 31 ? 0 : layer;
}

inline int LayerBit(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}

inline AABB WorldAabb(const ColliderSlot& s) {
    const glm::mat3 r = glm::mat3_cast(s.rotation);
    Vector3 e(0);
    for (int col = 0; col < 3; ++col)
        e += glm::abs(r[col]) * s.half[col];
    return AABB(s.center, e);
}

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Where a ray enters an oriented box. A ray starting inside the box misses it.
inline bool RayBox(const Ray& ray, float maxDistance, const Vector3& center,
                   const Quaternion& rotation, const Vector3& half, float& distance,
                   Vector3& normal) {
    const Quaternion inv = glm::inverse(rotation);
    const Vector3 o = inv * (ray.origin - center);
    const Vector3 d = inv * ray.direction;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float faceSign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > half[i])
                return false;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i];
        float t2 = (half[i] - o[i]) / d[i];
        float sign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            faceSign = sign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    if (axis < 0 || tmin < 0 || tmin > maxDistance)
        return false;
    Vector3 n(0, 0, 0);
    n[axis] = faceSign;
    distance = tmin;
    normal = rotation * n;
    return true;
}

}  // namespace engine::physics_detail
