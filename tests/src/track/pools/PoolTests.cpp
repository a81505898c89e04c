/*
 * Checks the object pools and their registries with small element types made for the test. A pool
 * builds an instance from a template, rents it out and listens to its WhenReadyToReturn stream.
 * ReturnToPool on the object announces itself there through the embedded helper, and the listening
 * pool switches the object off and queues it again. PoolProvider files pools by template in a
 * registry that belongs to the current engine and the element type, and pre-loads them one
 * instance per frame. CountingTemplate records builds by frame, which shows when a pool made
 * something and when it reused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/rx/Rx.h"
#include "src/track/pools/CollectablesPoolReturnableCollider.h"
#include "src/track/pools/GameObjectPool.h"
#include "src/track/pools/PoolProvider.h"
#include "src/track/pools/PoolableObjectHelper.h"
#include "src/track/pools/PooleableGameObjectPool.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace tessvane::track::pools;

namespace {

// A pooled element as the game's are: returnable and announcing its return through an
// embedded helper.
class Piece : public Behaviour, public PoolReturnable, public PoolableGameObjectObservable<Piece> {
  public:
    // Only announces the wish to go back. Switching off and queuing are done by the pool that
    // listens, so without a listener the call changes nothing.
    void ReturnToPool() override { helper.ReturnToPool(); }
    rx::Observable<Piece*> WhenReadyToReturn() override { return helper.WhenReadyToReturn(); }

  private:
    // Given `this` so that the stream can name the object that is returning.
    PoolableObjectHelper<Piece> helper{this};
};

// The same, of another element type (its own registry).
class Gem : public Behaviour, public PoolReturnable, public PoolableGameObjectObservable<Gem> {
  public:
    void ReturnToPool() override { helper.ReturnToPool(); }
    rx::Observable<Gem*> WhenReadyToReturn() override { return helper.WhenReadyToReturn(); }

  private:
    PoolableObjectHelper<Gem> helper{this};
};

// One that also goes back on a signal of its own (as a shot leaving the screen might).
class Expiring : public Behaviour,
                 public PoolReturnable,
                 public PoolableGameObjectObservable<Expiring> {
  public:
    // Must stay above the helper: members are initialised in order of declaration, and the
    // helper's initialiser already takes this subject's stream.
    rx::Subject<Expiring*> expired;
    void ReturnToPool() override { helper.ReturnToPool(); }
    rx::Observable<Expiring*> WhenReadyToReturn() override { return helper.WhenReadyToReturn(); }

  private:
    PoolableObjectHelper<Expiring> helper{this, expired.AsObservable()};
};

// A template that counts what it builds, and in which frame; build number `brokenAt`
// leaves the component out (a broken template).
struct CountingTemplate {
    // Shared with the build functions, so they can go on counting after this struct is copied or
    // gone. Templates made from one CountingTemplate also add to one common count.
    std::shared_ptr<std::vector<int>> builtInFrame = std::make_shared<std::vector<int>>();
    // Counted from 1. The value 0 breaks no build, because the count is at least 1 by the time it
    // is compared.
    int brokenAt = 0;

    // Copies brokenAt into the template, so it has to be set before Make is called; a later change
    // does not reach templates already made.
    template <class T = Piece>
    Template Make(const std::string& name) const {
        auto frames = builtInFrame;
        const int broken = brokenAt;
        return Template{name, [frames, broken](GameObject& root) {
                            // Recorded before the comparison, so the list's size is the number of
                            // the current build and a broken build is counted too.
                            frames->push_back(Engine::Current().time().frameCount);
                            if (static_cast<int>(frames->size()) != broken)
                                root.AddComponent<T>();
                        }};
    }
    int built() const { return static_cast<int>(builtInFrame->size()); }
};

class Pools : public ::testing::Test {
  protected:
    // The pools listen through rx streams, so it is installed before any test body creates one.
    Pools() { rx::Install(t.engine()); }
    testing_support::TestEngine t;
    CountingTemplate counting;
};

// An exposed pool, to reach the pre-load with a chosen batch.
using PiecePool = PooleableGameObjectPool<Piece>;

TEST_F(Pools, RentingFromAnEmptyPoolMakesAnActiveInstanceUnderTheNamedParent) {
    PiecePool pool(counting.Make("Cube"));
    Transform* parent = pool.HierarchyParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->gameObject().name(), "[GENERIC POOL]Cube");
    EXPECT_EQ(parent->position(), Vector3(0, 0, 0));

    Piece* piece = pool.Rent();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(counting.built(), 1);
    EXPECT_TRUE(piece->gameObject().activeInHierarchy());
    EXPECT_EQ(piece->transform().parent(), parent);
    EXPECT_TRUE(pool.IsRented(*piece));
    // Count() covers idle instances only; the one just rented is not among them.
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(Pools, ReturnedInstancesAreDeactivatedMovedBackAndRentedOldestFirst) {
    PiecePool pool(counting.Make("Cube"));
    Transform& elsewhere = GameObject::Create("track").transform();
    Piece* a = pool.Rent();
    Piece* b = pool.Rent();
    // The piece is moved under another parent and away from the origin, as a track would do, to
    // show what a return undoes: the parent is restored and the position is not. Whoever rents a
    // piece has to place it.
    a->transform().SetParent(&elsewhere);
    a->transform().setPosition(Vector3(3, 0, 40));

    a->ReturnToPool();
    b->ReturnToPool();
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(a->transform().parent(), pool.HierarchyParent());
    EXPECT_EQ(a->transform().position(), Vector3(3, 0, 40));  // kept where it was left
    EXPECT_FALSE(pool.IsRented(*a));
    EXPECT_EQ(pool.Count(), 2);

    // First returned, first rented. The build count of 2 below confirms that neither rent made a
    // new instance.
    EXPECT_EQ(pool.Rent(), a);
    EXPECT_EQ(pool.Rent(), b);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(counting.built(), 2);
}

TEST_F(Pools, ReturningTwiceQueuesOnce) {
    PiecePool pool(counting.Make("Cube"));
    Piece* a = pool.Rent();
    a->ReturnToPool();
    a->ReturnToPool();
    // Returning straight to the pool is also harmless the second time. Had the piece been queued
    // more than once, the second Rent below would hand the same object to two users.
    pool.Return(*a);
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.Rent(), a);
    Piece* fresh = pool.Rent();
    EXPECT_NE(fresh, a);
    EXPECT_EQ(counting.built(), 2);
}

TEST_F(Pools, ARentedInstanceSwitchedOffByItsOwnerStillGoesBack) {
    PiecePool pool(counting.Make("Cube"));
    Piece* a = pool.Rent();
    // Whether a piece can go back depends on the pool's record of what is rented and not on the
    // active flag. Otherwise this piece would be lost to the pool.
    a->gameObject().SetActive(false);  // e.g. its segment deactivated it
    a->ReturnToPool();
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_FALSE(pool.IsRented(*a));
    EXPECT_EQ(pool.Rent(), a);
    EXPECT_TRUE(a->gameObject().activeSelf());
}

TEST_F(Pools, ReturnToPoolOnAnObjectNoPoolWatchesDoesNothing) {
    Piece& loose = GameObject::Create("loose").AddComponent<Piece>();
    loose.ReturnToPool();
    EXPECT_TRUE(loose.gameObject().activeSelf());
    EXPECT_TRUE(t.errors.empty());

    // Nor does one from a plain pool, which does not listen.
    GameObjectPool<Piece> plain(counting.Make("Plain"));
    Piece* rented = plain.Rent();
    rented->ReturnToPool();
    EXPECT_TRUE(rented->gameObject().activeSelf());
    EXPECT_TRUE(plain.IsRented(*rented));
    // A plain pool has to be given its instance directly, and then it switches it off as the
    // listening pool does.
    plain.Return(*rented);
    EXPECT_FALSE(rented->gameObject().activeSelf());
}

TEST_F(Pools, AnExtraStreamGivenToTheHelperAlsoSendsTheObjectBack) {
    PooleableGameObjectPool<Expiring> pool(
        Template{"Shot", [](GameObject& root) { root.AddComponent<Expiring>(); }});
    Expiring* shot = pool.Rent();
    // The subject feeds the same return stream as ReturnToPool. The second round below goes
    // through the helper itself, which shows that both ways work on one instance and that the pool
    // still listens after a re-rent.
    shot->expired.OnNext(shot);
    EXPECT_FALSE(pool.IsRented(*shot));
    EXPECT_EQ(pool.Rent(), shot);
    shot->ReturnToPool();
    EXPECT_FALSE(pool.IsRented(*shot));
}

TEST_F(Pools, AForeignInstanceIsRefusedWithAnError) {
    PiecePool pool(counting.Make("Cube"));
    Piece& foreign = GameObject::Create("foreign").AddComponent<Piece>();
    // Taking it in would let the pool rent out an object it had not made or set up. It logs an
    // error and leaves the object as it was, still active.
    pool.Return(foreign);
    EXPECT_TRUE(t.HasError("was not made by this pool"));
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_TRUE(foreign.gameObject().activeSelf());
}

TEST_F(Pools, SetUpRunsOnceForEachNewInstanceAndAGivenParentIsUsed) {
    Transform& shelf = GameObject::Create("shelf").transform();
    std::vector<Piece*> setUp;
    GameObjectPool<Piece>* seenPool = nullptr;
    PiecePool pool(counting.Make("Shot"), &shelf, [&](Piece& p, GameObjectPool<Piece>& owner) {
        setUp.push_back(&p);
        seenPool = &owner;
    });
    Piece* a = pool.Rent();
    a->ReturnToPool();
    // This takes a again, and the next call finds nothing idle and builds. Three rents therefore
    // give two builds and two set-ups.
    pool.Rent();
    pool.Rent();
    EXPECT_EQ(setUp.size(), 2u);
    EXPECT_EQ(seenPool, &pool);
    // With a parent passed in, the pool uses it in place of a "[GENERIC POOL]" object.
    EXPECT_EQ(pool.HierarchyParent(), &shelf);
    EXPECT_EQ(a->transform().parent(), &shelf);
}

TEST_F(Pools, AnInstantiateFunctionPoolKeepsIdleInstancesAtTheTopLevel) {
    Transform& maker = GameObject::Create("maker").transform();
    // The function creates its object under maker, yet Rent hands it out with no parent: the pool
    // has no parent of its own here and applies that to new instances as well as returned ones.
    PiecePool pool(
        [&]() -> Piece* { return &GameObject::Create("background", maker).AddComponent<Piece>(); });
    EXPECT_EQ(pool.HierarchyParent(), nullptr);
    Piece* a = pool.Rent();
    EXPECT_EQ(a->transform().parent(), nullptr);
    a->ReturnToPool();
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(pool.Rent(), a);
}

TEST_F(Pools, ATemplateWithoutTheComponentMakesNothing) {
    counting.brokenAt = 1;
    PiecePool pool(counting.Make("Broken"));
    // Rent can return null, so callers have to be ready for it. The cause is logged as an error.
    EXPECT_EQ(pool.Rent(), nullptr);
    EXPECT_TRUE(t.HasError("has no"));
}

TEST_F(Pools, PreloadMakesOneInstancePerFrameThenCompletes) {
    PiecePool pool(counting.Make("Cube"));
    int done = 0;
    const int first = t.engine().time().frameCount;
    // Four instances, one per frame. Nothing is built until Subscribe, which makes the first at
    // once; the other three need a frame each.
    pool.PreloadAsync(4, 1).Subscribe([] {}, [&] { ++done; });
    EXPECT_EQ(counting.built(), 1);  // the first inside Subscribe
    t.Step(2);
    EXPECT_EQ(counting.built(), 3);
    EXPECT_EQ(done, 0);
    // The third step builds the fourth instance and completes in that same frame. The three steps
    // after it show that nothing more is made.
    t.Step();
    EXPECT_EQ(done, 1);
    t.Step(3);
    EXPECT_EQ(*counting.builtInFrame, (std::vector<int>{first, first + 1, first + 2, first + 3}));
    EXPECT_EQ(pool.Count(), 4);
    // Pre-loaded instances are idle: deactivated under the parent, not rented.
    Piece* p = pool.Rent();
    EXPECT_EQ(p->transform().parent(), pool.HierarchyParent());
    // Still 4, so the rent took a pre-loaded instance.
    EXPECT_EQ(counting.built(), 4);
}

TEST_F(Pools, ProviderPreloadsOnePerFrameAndAFailureStopsIt) {
    // Each case gives the pre-load size, the number of the broken build (0 for none) and what is
    // left after ten frames. With {5, 3, 3, 2, true} the third build lacks its component, so three
    // were built, two are idle and the last two are not tried.
    struct Case {
        int preload;
        int brokenAt;
        int expectedBuilt;
        int expectedIdle;
        bool expectError;
    };
    const Case cases[] = {
        {5, 0, 5, 5, false},  // the segment templates' pre-load
        {1, 0, 1, 1, false},  // a union segment
        {0, 0, 0, 0, false},  // made on demand only
        {5, 3, 3, 2, true},   // the third build is broken: no fourth is tried
        {5, 1, 1, 0, true},   // broken at once
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n));
        CountingTemplate tpl;
        tpl.brokenAt = c.brokenAt;
        // Errors pile up in the test engine, so an earlier case's message could otherwise answer
        // for this one.
        t.errors.clear();
        // Numbered because the registry outlasts the provider made in each pass: under a repeated
        // name a case would find the pool of the case before.
        const Template segment = tpl.Make("Segment" + std::to_string(n++));
        PoolProvider<Piece> provider;
        provider.AddPool(segment, c.preload);
        // AddPool makes the first instance itself, before any frame has passed.
        EXPECT_EQ(tpl.built(), c.preload > 0 ? 1 : 0);
        t.Step(10);
        EXPECT_EQ(tpl.built(), c.expectedBuilt);
        ASSERT_TRUE(provider.Get(segment).has_value());
        EXPECT_EQ((*provider.Get(segment))->Count(), c.expectedIdle);
        EXPECT_EQ(t.HasError("pre-load of '" + segment.name + "' stopped"), c.expectError);
        // Neighbouring builds must be exactly one frame apart, so neither two in a frame nor a
        // skipped frame gets through. With fewer than two builds there is nothing to compare.
        for (std::size_t i = 1; i < tpl.builtInFrame->size(); ++i)
            EXPECT_EQ((*tpl.builtInFrame)[i], (*tpl.builtInFrame)[i - 1] + 1);
    }
}

TEST_F(Pools, RegistriesHoldOnePoolPerTemplateAndOneRegistryPerElementType) {
    const Template red = counting.Make("Red");
    const Template blue = counting.Make("Blue");
    PoolProvider<Piece> provider;
    PoolProvider<Piece> other;
    EXPECT_FALSE(provider.Get(red).has_value());

    provider.AddPool(red, 2);
    // A shared pointer of the test's own: it identifies the pool later and keeps it alive after
    // the registry is cleared.
    const auto first = *provider.Get(red);
    provider.AddPool(red, 4);  // kept, and no second pre-load
    t.Step(6);
    EXPECT_EQ(*provider.Get(red), first);
    EXPECT_EQ(counting.built(), 2);

    other.AddPool(blue, 1);
    EXPECT_NE(*provider.Get(blue), first);  // each provider sees the other's pools
    EXPECT_EQ(*other.Get(red), first);
    EXPECT_EQ(provider.Count(), 2u);

    // Another element type has a registry of its own, even for the same template name.
    PoolProvider<Gem> gems;
    EXPECT_FALSE(gems.Get(red).has_value());
    // The counter is shared with the Piece templates, which is why their builds were checked
    // before this point.
    gems.AddPool(counting.Make<Gem>("Red"), 1);
    EXPECT_EQ(gems.Count(), 1u);
    EXPECT_EQ(provider.Count(), 2u);

    Piece* rented = first->Rent();
    // Clearing through one provider empties the registry for all providers of Piece in this
    // engine. The registry for Gem is untouched.
    other.Clear();
    EXPECT_FALSE(provider.Get(red).has_value());
    EXPECT_FALSE(provider.Get(blue).has_value());
    EXPECT_EQ(provider.Count(), 0u);
    EXPECT_EQ(gems.Count(), 1u);
    // Forgotten, not destroyed: what was made stays in the scene.
    t.Step();
    EXPECT_TRUE(IsAlive(Ref<Piece>(rented)));
    EXPECT_TRUE(rented->gameObject().activeSelf());
}

// The registries are the engine's: a second engine sees none of the first's pools and
// files its own (its pre-load running there), and ending it leaves the first's as they
// were.
TEST_F(Pools, EachEngineHasItsOwnRegistries) {
    const Template red = counting.Make("Red");
    PoolProvider<Piece> provider;
    provider.AddPool(red, 1);
    const auto first = *provider.Get(red);
    CountingTemplate inner;
    {
        // Becomes the current engine while it exists, so the same provider object now looks into
        // an empty registry.
        Engine other;
        rx::Install(other);
        EXPECT_FALSE(provider.Get(red).has_value());
        EXPECT_EQ(provider.Count(), 0u);
        const Template innerRed = inner.Make("Red");
        provider.AddPool(innerRed, 3);
        // One of three: the rest would need frames of this engine, and it is not stepped.
        EXPECT_EQ(inner.built(), 1);
        // The pool was filed under innerRed and is found through red. The two templates have
        // nothing but the name in common, so the lookup goes by name.
        ASSERT_TRUE(provider.Get(red).has_value());
        EXPECT_NE(*provider.Get(red), first);
    }
    ASSERT_TRUE(provider.Get(red).has_value());
    EXPECT_EQ(*provider.Get(red), first);
    EXPECT_EQ(provider.Count(), 1u);
    t.Step(5);
    // The unfinished pre-load ended with its engine. Five frames of the first engine add nothing
    // to it.
    EXPECT_EQ(inner.built(), 1);
    EXPECT_EQ(counting.built(), 1);
    EXPECT_TRUE(t.errors.empty());
}

TEST_F(Pools, InstancesOutlivingTheirPoolReturnToNobody) {
    Piece* rented = nullptr;
    {
        PoolProvider<Piece> provider;
        const Template cube = counting.Make("Cube");
        provider.AddPool(cube, 1);
        // The pool is used through a temporary and no pointer to it is kept, unlike in the
        // registry test above. That makes Clear destroy it.
        rented = (*provider.Get(cube))->Rent();
        provider.Clear();  // the only owner of the pool lets it go
    }
    // The pool stopped listening when it was destroyed, so the call reaches nobody and the piece
    // stays active instead of touching a dead pool.
    rented->ReturnToPool();
    EXPECT_TRUE(rented->gameObject().activeSelf());
}

TEST_F(Pools, AClearedRegistryStopsAPreloadInProgress) {
    PoolProvider<Piece> provider;
    provider.AddPool(counting.Make("Cube"), 5);
    t.Step();
    provider.Clear();
    t.Step(5);
    // One from AddPool and one from the single step before Clear; the other three are dropped.
    // Stopping this way is not a failure, so no error is logged.
    EXPECT_EQ(counting.built(), 2);
    EXPECT_TRUE(t.errors.empty());
}

TEST_F(Pools, TheCollectablesColliderReturnsOnlyPowerUps) {
    // The fixture installs rx alone, and this is the one test that needs trigger contacts.
    InstallPhysics(t.engine());
    t.frameDelta = 0.02f;
    PiecePool pool(counting.Make("PowerUp"));

    GameObject& wall = GameObject::Create("returner");
    wall.transform().setPosition(Vector3(0, 0, -10));
    wall.AddComponent<BoxCollider>().setIsTrigger(true);
    wall.AddComponent<CollectablesPoolReturnableCollider>();

    Piece* powerUp = pool.Rent();
    // The tag is what the collider goes by. The second piece differs just in having none.
    powerUp->gameObject().setTag("PowerUP");
    powerUp->gameObject().AddComponent<BoxCollider>();
    Piece* untagged = pool.Rent();
    untagged->gameObject().AddComponent<BoxCollider>();
    // Kept apart from the first piece, which is still at the origin. Both are also clear of the
    // wall at z -10, so the first check shows that nothing goes back without contact.
    untagged->transform().setPosition(Vector3(0, 5, 0));
    t.Step(2);
    EXPECT_TRUE(pool.IsRented(*powerUp));

    powerUp->transform().setPosition(Vector3(0, 0, -10));
    // Both pieces now overlap the wall, a little apart from each other. The untagged one staying
    // rented is therefore due to its tag and not to a missed contact.
    untagged->transform().setPosition(Vector3(0, 0, -10.2f));
    t.Step(2);
    EXPECT_FALSE(pool.IsRented(*powerUp));
    EXPECT_FALSE(powerUp->gameObject().activeSelf());
    EXPECT_TRUE(pool.IsRented(*untagged));
    EXPECT_TRUE(untagged->gameObject().activeSelf());
}

}  // namespace
