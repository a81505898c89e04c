// One fixed physics step of a busy track: 300 boxes (mostly cube triggers standing on the
// lanes, some solid cubes and the ground segments), 50 shots flying through them, and the
// 100 rays the craft casts. Reports microseconds per step and heap allocations per step
// once warmed up (operator new and Bullet's allocator are both counted).
//
// The "Raw" benchmarks do the same with Bullet directly, as a program of its own would:
// the same boxes, filters and sleeping, the trigger pairs read from the manifolds, rays
// through rayTest. The ratios of the wrapper to them are printed at the end.

#include <benchmark/benchmark.h>

#include "tests/heapcount/HeapCount.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "bench/support/Figures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;

// Adds enters and exits alike to a number it does not own. Neither handler checks the pointer, so
// count must be set before the first step, as Track does right after AddComponent.
struct HitCounter : Behaviour {
    long* count = nullptr;
    void OnTriggerEnter(Collider&) override { ++*count; }
    void OnTriggerExit(Collider&) override { ++*count; }
};

// Builds the scene from engine objects. RawTrack reads these constants and ShotStart, so a change
// to them reaches both sides of the ratios. The shot speed, box sizes and ray layout are written
// out in each class and must be changed together, or the two no longer do equal work.
class Track {
  public:
    static constexpr int kLanes = 6;
    static constexpr float kLaneWidth = 1.5f;
    static constexpr float kRowLength = 2.25f;
    static constexpr int kTriggers = 250;
    static constexpr int kSolids = 44;
    static constexpr int kSegments = 6;
    static constexpr int kShots = 50;
    static constexpr float kLength = 270;  // six segments of 45

    // `lift`: how far the cubes float above the ground; 0 makes every cube trigger touch
    // the ground it stands on, a pair that stays for as long as both exist.
    explicit Track(float lift) : world(InstallPhysics(engine)) {
        const int ground = LayerMask::NameToLayer("Ground");
        const int obstacles = LayerMask::NameToLayer("Obstacles");
        const int shots = LayerMask::NameToLayer("Shots");
        for (int s = 0; s < kSegments; ++s) {
            // Segment s spans z from 45 * s to 45 * (s + 1), so six of them reach 270. A centre at
            // y = -1 with height 2 puts the top face at y = 0, where cubes with no lift rest.
            GameObject& seg = Box("segment", {0, -1, 22.5f + 45.0f * s}, {9, 2, 45}, false);
            seg.setLayer(ground);
        }
        // Rows of cubes: most are the shots' trigger targets, some are solid blockers.
        for (int i = 0; i < kTriggers + kSolids; ++i) {
            // The index gives the place: i = 250, the first solid cube, is lane 4, row 41, so x =
            // 2.25 and z = 50.125. Rows are 1.125 apart and cubes 1 long, so the 0.125 gap keeps
            // neighbours from touching each other.
            const int lane = i % kLanes;
            const int row = i / kLanes;
            const Vector3 p(-3.75f + lane * kLaneWidth, 0.5f + lift, 4 + row * kRowLength * 0.5f);
            GameObject& cube = Box("cube", p, {1, 1, 1}, i < kTriggers);
            cube.setLayer(obstacles);
            if (i < kTriggers) {
                auto& c = cube.AddComponent<HitCounter>();
                c.count = &events;
            }
        }
        for (int i = 0; i < kShots; ++i) {
            GameObject& shot = Box("shot", ShotStart(i), {0.2f, 0.2f, 0.6f}, true);
            shot.setLayer(shots);
            // Kinematic, so MoveShots alone decides where a shot is; the simulation does not push
            // it or let it fall.
            shot.AddComponent<Rigidbody>().setIsKinematic(true);
            shotTransforms.push_back(&shot.transform());
        }
        groundMask = LayerMask::GetMask("Ground");
        obstacleMask = LayerMask::GetMask("Obstacles");
    }

    // Shots share the cubes' lanes and height, so they fly through them rather than past. Shot 7
    // starts in lane 1 at x = -2.25, z = 14.
    static Vector3 ShotStart(int i) {
        return {-3.75f + (i % kLanes) * kLaneWidth, 0.5f, static_cast<float>(i) * 2.0f};
    }

    GameObject& Box(const char* name, const Vector3& pos, const Vector3& size, bool trigger) {
        GameObject& go = GameObject::Create(name);
        go.transform().setPosition(pos);
        auto& b = go.AddComponent<BoxCollider>();
        b.setSize(size);
        b.setIsTrigger(trigger);
        return go;
    }

    // Shots move as tweens would move them: by their Transforms, before the step.
    void MoveShots() {
        for (Transform* t : shotTransforms) {
            Vector3 p = t->position();
            p.z += 0.6f;
            // Shots loop over the first half of the track, 135 long, which holds all the cubes:
            // 134.8 moves to 135.4 and wraps to 0.4. Subtracting, rather than resetting to 0,
            // keeps the spacing between shots.
            if (p.z > kLength * 0.5f)
                p.z -= kLength * 0.5f;
            t->setPosition(p);
        }
    }

    // Casts 50 rays down at the ground and 50 sideways at the cubes, alternating left and right,
    // and returns how many hit. Callers pass the sum to DoNotOptimize so the casts cannot be
    // discarded.
    int CastRays() {
        int hits = 0;
        RaycastHit hit;
        for (int i = 0; i < 50; ++i) {
            const Vector3 above(-3.75f + (i % kLanes) * kLaneWidth, 2.5f, i * 2.7f);
            // The reach is the 7, not the length of the direction vector; RawTrack's matching ray
            // therefore ends 7 below its start.
            hits += Physics::Raycast(above, {0, -10, 0}, 7, groundMask, &hit);
            hits += Physics::Raycast({0, 0.5f, i * 2.7f}, {i % 2 ? 7.0f : -7.0f, 0, 0}, 7,
                                     obstacleMask, &hit);
        }
        return hits;
    }

    // Declared before world because members are initialised in declaration order and
    // InstallPhysics needs a finished engine.
    Engine engine;
    PhysicsWorld& world;
    std::vector<Transform*> shotTransforms;
    long events = 0;
    int groundMask = 0;
    int obstacleMask = 0;
};

// The same track in plain Bullet. Still boxes sleep once their first step has found their
// contacts (their pairs keep them and skip the narrow phase); shots are kinematic triggers
// moved by their world transform.
class RawTrack {
  public:
    static constexpr int kGround = 1 << 8;
    static constexpr int kObstacles = 1 << 9;
    static constexpr int kShots = 1 << 11;

    explicit RawTrack(float lift) {
        for (int s = 0; s < Track::kSegments; ++s)
            Box({0, -1, 22.5f + 45.0f * s}, {9, 2, 45}, false, false, kGround);
        for (int i = 0; i < Track::kTriggers + Track::kSolids; ++i) {
            const int lane = i % Track::kLanes;
            const int row = i / Track::kLanes;
            const btVector3 p(-3.75f + lane * Track::kLaneWidth, 0.5f + lift,
                              4 + row * Track::kRowLength * 0.5f);
            btCollisionObject& o = Box(p, {1, 1, 1}, i < Track::kTriggers, false, kObstacles);
            o.setUserIndex(i < Track::kTriggers ? 1 : 0);  // 1: counts its trigger events
        }
        // Taken before the shots are added, so it lists just the ground and cubes, the bodies that
        // are put to sleep below.
        std::vector<btCollisionObject*> still;
        for (auto& o : objects)
            still.push_back(o.get());
        for (int i = 0; i < Track::kShots; ++i) {
            const Vector3 p = Track::ShotStart(i);
            shots.push_back(&Box({p.x, p.y, p.z}, {0.2f, 0.2f, 0.6f}, true, true, kShots));
        }
        // Lets Bullet refresh the bounds of active bodies only. A sleeping body moved by hand
        // would therefore keep its old bounds in the broadphase.
        world.setForceUpdateAllAabbs(false);
        pairs.reserve(512);
        next.reserve(512);
        // This step must run while the still boxes are awake: Bullet skips pairs in which both
        // bodies are inactive, so the cubes' contacts with the ground would otherwise never be
        // found.
        Step();
        // The forced call is needed because plain setActivationState leaves a body alone once it
        // is in DISABLE_DEACTIVATION, the state Box gave it.
        for (btCollisionObject* o : still)
            o->forceActivationState(ISLAND_SLEEPING);
    }
    // The objects are declared after the world and so destroyed before it. Taking them out here
    // keeps the world's own destructor from reaching freed bodies.
    ~RawTrack() {
        for (auto& o : objects)
            world.removeCollisionObject(o.get());
    }

    btCollisionObject& Box(const btVector3& pos, const btVector3& size, bool trigger, bool moving,
                           int group) {
        // Bullet's box takes half extents, so a size of 1 becomes 0.5. Shapes and objects are held
        // by pointer, which keeps the returned reference and the world's raw pointers valid while
        // the vectors grow.
        shapes.push_back(std::make_unique<btBoxShape>(size * 0.5f));
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *objects.back();
        o.setCollisionShape(shapes.back().get());
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        int flags =
            moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        // With this flag Bullet still finds contacts but does not push the bodies apart.
        // IsTriggerPair later recognises triggers by it.
        if (trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.setUserIndex(0);
        o.forceActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(&o, group, -1);
        return o;
    }

    void MoveShots() {
        for (btCollisionObject* o : shots) {
            btTransform t = o->getWorldTransform();
            btVector3 p = t.getOrigin();
            p.setZ(p.z() + 0.6f);
            if (p.z() > Track::kLength * 0.5f)
                p.setZ(p.z() - Track::kLength * 0.5f);
            t.setOrigin(p);
            o->setWorldTransform(t);
        }
    }

    // Advances the world once, lists the trigger pairs that now overlap, and counts the
    // differences from the previous step's list as events.
    void Step() {
        // Awake trigger pairs are found afresh, or parted shapes keep their points.
        const int before = dispatcher.getNumManifolds();
        // Pairs with both bodies asleep must keep their points: the narrow phase will not visit
        // them again, so clearing them would look like an exit.
        for (int i = 0; i < before; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (IsTriggerPair(*m) && (m->getBody0()->isActive() || m->getBody1()->isActive()))
                m->clearManifold();
        }
        // With zero substeps allowed, Bullet takes exactly one step of the given length instead of
        // accumulating time, so each call does the same amount of work.
        world.stepSimulation(0.02f, 0, 0.02f);
        next.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (!IsTriggerPair(*m))
                continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                // Bullet also keeps points for shapes that are near but apart, with a positive
                // distance. Only touching or overlapping counts, so a cube lifted by 0.01 makes no
                // pair with the ground.
                if (m->getContactPoint(j).getDistance() <= 0) {
                    // Ordering the two addresses gives a pair the same key whichever body the
                    // manifold lists first. One point is enough, hence the break.
                    next.push_back(std::minmax(m->getBody0(), m->getBody1()));
                    break;
                }
            }
        }
        std::sort(next.begin(), next.end());
        // Enters and exits: what differs between the two sorted lists.
        std::size_t i = 0, j = 0;
        // Merges both sorted lists. With A < B < C, old {A, C} and new {B, C}: A is only in the
        // old list and is an exit, B only in the new and is an enter, C is in both and counts
        // nothing.
        while (i < pairs.size() || j < next.size()) {
            if (j == next.size() || (i < pairs.size() && pairs[i] < next[j])) {
                events += Counted(pairs[i++]);
            } else if (i == pairs.size() || next[j] < pairs[i]) {
                events += Counted(next[j++]);
            } else {
                ++i;
                ++j;
            }
        }
        // Swapping keeps both buffers' capacity, so later steps allocate nothing here unless a
        // list outgrows it.
        pairs.swap(next);
    }

    int CastRays() {
        int hits = 0;
        for (int i = 0; i < 50; ++i) {
            const btVector3 above(-3.75f + (i % Track::kLanes) * Track::kLaneWidth, 2.5f, i * 2.7f);
            hits += Cast(above, above + btVector3(0, -7, 0), kGround);
            const btVector3 side(0, 0.5f, i * 2.7f);
            hits += Cast(side, side + btVector3(i % 2 ? 7.0f : -7.0f, 0, 0), kObstacles);
        }
        return hits;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Holds pointers to the four members above, which must be declared first so that they exist
    // before it and outlive it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btCollisionObject*> shots;
    using Pair = std::pair<const btCollisionObject*, const btCollisionObject*>;
    std::vector<Pair> pairs;
    std::vector<Pair> next;
    long events = 0;

  private:
    // One trigger is enough: a body without contact response makes the whole pair a trigger pair.
    static bool IsTriggerPair(const btPersistentManifold& m) {
        return !m.getBody0()->hasContactResponse() || !m.getBody1()->hasContactResponse();
    }
    // A cube trigger's side of a pair, as the wrapper's HitCounter hears it.
    static int Counted(const Pair& p) { return p.first->getUserIndex() + p.second->getUserIndex(); }

    // Every body was added with a mask of -1, so the ray's own mask alone decides which groups it
    // can hit.
    int Cast(const btVector3& from, const btVector3& to, int mask) {
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = mask;
        world.rayTest(from, to, cb);
        return cb.hasHit() ? 1 : 0;
    }
};

// Two overloads let Run read the figure from either track, since the wrapper offers a count and
// RawTrack a list.
std::size_t PairCount(const Track& t) {
    return t.world.triggerPairCount();
}
std::size_t PairCount(const RawTrack& t) {
    return t.pairs.size();
}

// Measures a step function on a fresh track of type T. T needs a constructor taking the lift, an
// events counter and a PairCount overload.
template <class T, class F>
void Run(benchmark::State& state, F&& step) {
    // Argument 1 stands the cubes on the ground, giving lasting pairs; argument 0 lifts them by
    // 0.01, leaving those pairs out.
    T track(state.range(0) ? 0.0f : 0.01f);
    // At 0.6 a step a shot needs 225 steps for its 135 loop, so where shots move this covers
    // nearly nine loops and lets buffers reach their full size before allocations are counted.
    for (int i = 0; i < 2000; ++i)
        step(track);
    long steps = 0;
    // Drops the events of the warm-up and, for RawTrack, of the step in its constructor.
    track.events = 0;
    const long before = heapcount::Allocations();
    for (auto _ : state) {
        step(track);
        ++steps;
    }
    const long allocations = heapcount::Allocations() - before;
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(steps));
    state.counters["pairs"] = static_cast<double>(PairCount(track));
    state.counters["events/step"] =
        benchmark::Counter(static_cast<double>(track.events), benchmark::Counter::kAvgIterations);
}

void BM_PhysicsStepWithRays(benchmark::State& state) {
    Run<Track>(state, [](Track& t) {
        t.MoveShots();
        t.world.Step(0.02f);
        benchmark::DoNotOptimize(t.CastRays());
    });
}
BENCHMARK(BM_PhysicsStepWithRays)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("touchingGround")
    ->Arg(0)
    ->Arg(1);

void BM_PhysicsStepOnly(benchmark::State& state) {
    Run<Track>(state, [](Track& t) {
        t.MoveShots();
        t.world.Step(0.02f);
    });
}
BENCHMARK(BM_PhysicsStepOnly)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("touchingGround")
    ->Arg(0)
    ->Arg(1);

// Shots and world stay still here, in the warm-up too, so only the casts are timed.
void BM_HundredRays(benchmark::State& state) {
    Run<Track>(state, [](Track& t) { benchmark::DoNotOptimize(t.CastRays()); });
}
BENCHMARK(BM_HundredRays)->Unit(benchmark::kMicrosecond)->ArgName("touchingGround")->Arg(0);

void BM_RawStepWithRays(benchmark::State& state) {
    Run<RawTrack>(state, [](RawTrack& t) {
        t.MoveShots();
        t.Step();
        benchmark::DoNotOptimize(t.CastRays());
    });
}
BENCHMARK(BM_RawStepWithRays)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("touchingGround")
    ->Arg(0)
    ->Arg(1);

void BM_RawStepOnly(benchmark::State& state) {
    Run<RawTrack>(state, [](RawTrack& t) {
        t.MoveShots();
        t.Step();
    });
}
BENCHMARK(BM_RawStepOnly)->Unit(benchmark::kMicrosecond)->ArgName("touchingGround")->Arg(0)->Arg(1);

void BM_RawHundredRays(benchmark::State& state) {
    Run<RawTrack>(state, [](RawTrack& t) { benchmark::DoNotOptimize(t.CastRays()); });
}
BENCHMARK(BM_RawHundredRays)->Unit(benchmark::kMicrosecond)->ArgName("touchingGround")->Arg(0);

}  // namespace

int main(int argc, char** argv) {
    using bench_support::Ratio;
    std::vector<Ratio> ratios;
    // These strings must equal the registered names, including the ArgName part, for example
    // BM_RawStepOnly/touchingGround:1. Renaming a benchmark or its argument means changing them
    // here as well.
    for (const char* arg : {"touchingGround:0", "touchingGround:1"}) {
        const std::string a(arg);
        ratios.push_back({"step, wrapper / raw Bullet (" + a + ")", "BM_PhysicsStepOnly/" + a,
                          "BM_RawStepOnly/" + a});
        ratios.push_back({"step with rays, wrapper / raw Bullet (" + a + ")",
                          "BM_PhysicsStepWithRays/" + a, "BM_RawStepWithRays/" + a});
    }
    // Outside the loop because the ray benchmarks are registered for argument 0 alone.
    ratios.push_back({"hundred rays, wrapper / raw Bullet", "BM_HundredRays/touchingGround:0",
                      "BM_RawHundredRays/touchingGround:0"});
    return bench_support::RunWithFigures(argc, argv, std::move(ratios), {});
}
