/*
 * Exercises ObjectPool through a subclass whose CreateInstance builds real components and can be
 * told to throw or to return null on a chosen creation. Returned instances wait in line, inactive,
 * and are rented out again oldest return first. PreloadAsync and GrowAsync are streams that create
 * instances in batches, the first batch on subscribe and the others as frames are stepped. The
 * made counter and the madeInFrame list show how many instances were created and when.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/engine/rx/RxTestSupport.h"

using namespace engine;
using namespace engine::rx;
using rx_test::Recorder;
using rx_test::RxTest;

namespace {

class Piece : public Behaviour {
  public:
    int serial = 0;
};

class PiecePool : public ObjectPool<Piece> {
  public:
    // Counts attempts, not successes: it goes up before CreateInstance can throw or return null.
    // That makes failAt and nullAt count from 1, and their default of 0 never matches.
    int made = 0;
    int failAt = 0;  // the n-th creation throws
    int nullAt = 0;  // the n-th creation makes nothing
    std::vector<int> madeInFrame;

  protected:
    Piece* CreateInstance() override {
        ++made;
        if (made == failAt)
            throw std::runtime_error("template missing");
        if (made == nullAt)
            return nullptr;
        // Recorded after both failure exits, so the list holds just the creations that got past
        // them.
        madeInFrame.push_back(Engine::Current().time().frameCount);
        Piece& p = GameObject::Create("piece " + std::to_string(made)).AddComponent<Piece>();
        p.serial = made;
        return &p;
    }
};

class ObjectPools : public RxTest {};

TEST_F(ObjectPools, RentMakesWhenEmptyAndReturnedInstancesComeBackOldestFirst) {
    PiecePool pool;
    Piece* a = pool.Rent();
    Piece* b = pool.Rent();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pool.made, 2);
    EXPECT_TRUE(a->gameObject().activeSelf());
    // Returned against the order of creation, so the Rent checks below show that the order of
    // return decides.
    pool.Return(*b);
    pool.Return(*a);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.Rent(), b);
    EXPECT_EQ(pool.Rent(), a);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(pool.made, 2);
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(ObjectPools, IdleInstancesDestroyedElsewhereAreSkipped) {
    PiecePool pool;
    Piece* a = pool.Rent();
    Piece* b = pool.Rent();
    pool.Return(*a);
    pool.Return(*b);
    // a was returned first and would be next in line. Once the step has destroyed it, the pool
    // must count and hand out just b.
    Destroy(a->gameObject());
    t.Step();
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.Rent(), b);
}

TEST_F(ObjectPools, ClearAndShrinkEndIdleInstances) {
    PiecePool pool;
    std::vector<Piece*> rented;
    for (int i = 0; i < 10; ++i)
        rented.push_back(pool.Rent());
    for (Piece* p : rented)
        pool.Return(*p);
    // The arguments are the share to keep and a lower limit. Half of 10 leaves 5; a tenth of 5 is
    // less than one, so the limit of 3 applies next. Serials 1 to 7 go, and 8 is the next in line.
    pool.Shrink(0.5f, 2);
    EXPECT_EQ(pool.Count(), 5);
    pool.Shrink(0.1f, 3);
    EXPECT_EQ(pool.Count(), 3);
    t.Step();
    EXPECT_EQ(Object::LiveCount() > 0, true);
    Piece* oldestLeft = pool.Rent();
    EXPECT_EQ(oldestLeft->serial, 8) << "shrinking ends the oldest idle instances first";
    pool.Return(*oldestLeft);
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0);
    // Taken after Clear but before the step, while the piece still exists, because the destroy
    // takes effect in the step.
    Ref<Piece> last(rented.back());
    t.Step();
    EXPECT_FALSE(last) << "cleared instances are destroyed";
}

TEST_F(ObjectPools, PreloadMakesOneBatchPerFrameThenEmitsOnce) {
    struct Case {
        int count, threshold;
        std::vector<int> frames;  // frame of each creation
        int doneAt;
    };
    // With count 5 and threshold 2 the batches are 2, 2 and 1, in frames 0, 1 and 2. The first
    // batch needs no step, so a threshold of 10 finishes a count of 2 in frame 0.
    const Case cases[] = {
        {3, 1, {0, 1, 2}, 2},
        {5, 2, {0, 0, 1, 1, 2}, 2},
        {2, 10, {0, 0}, 0},
        {4, 0, {0, 1, 2, 3}, 3},  // a threshold below one means one per frame
    };
    for (const Case& c : cases) {
        testing_support::TestEngine e(0.02f);
        Install(e.engine());
        PiecePool pool;
        // Frame 0 is a valid result in the third case, so -1 stands for "not done".
        int doneAt = -1;
        Recorder<Unit> r;
        r.Watch(pool.PreloadAsync(c.count, c.threshold).Do([&] {
            doneAt = e.engine().time().frameCount;
        }));
        // Goes past the longest case, which is done in frame 3, so a second emission or surplus
        // creations would show up below.
        e.Step(6);
        EXPECT_EQ(pool.madeInFrame, c.frames) << c.count << "/" << c.threshold;
        EXPECT_EQ(doneAt, c.doneAt) << c.count << "/" << c.threshold;
        EXPECT_EQ(r.values.size(), 1u);
        EXPECT_EQ(r.completed, 1);
        EXPECT_EQ(pool.Count(), c.count);
        Piece* p = pool.Rent();
        // The double negation holds just when the rented piece is active.
        EXPECT_TRUE(p && !p->gameObject().activeSelf() == false);
    }
}

TEST_F(ObjectPools, PreloadOfAFullPoolEmitsAtOnceAndCountsIdleOnly) {
    PiecePool pool;
    Piece* rented = pool.Rent();
    Piece* idle = pool.Rent();
    pool.Return(*idle);
    Recorder<Unit> r;
    r.Watch(pool.PreloadAsync(1, 1));
    EXPECT_EQ(r.completed, 1);
    EXPECT_EQ(pool.made, 2);
    Recorder<Unit> more;
    more.Watch(pool.PreloadAsync(2, 1));
    EXPECT_EQ(pool.made, 3) << "a rented instance does not count towards the target";
    EXPECT_EQ(more.completed, 1);
    (void)rented;
}

TEST_F(ObjectPools, GrowingCountsEveryInstanceMadeSoRentNeverMakesOneAfter) {
    testing_support::TestEngine e(0.02f);
    Install(e.engine());
    PiecePool pool;
    std::vector<Piece*> out = {pool.Rent(), pool.Rent()};
    pool.Return(*out.back());
    out.pop_back();
    Recorder<Unit> r;
    // Unlike PreloadAsync, the target here is the total made. Two exist already, so three are due:
    // two in frame 0 and one in frame 1.
    r.Watch(pool.GrowAsync(5, 2));
    e.Step(6);
    EXPECT_EQ(pool.madeInFrame, (std::vector<int>{0, 0, 0, 0, 1}))
        << "two made by Rent, then two a frame up to five in all";
    EXPECT_EQ(pool.Made(), 5);
    EXPECT_EQ(pool.Count(), 4) << "the rented one counts towards the total";
    EXPECT_EQ(r.completed, 1);
    for (int i = 0; i < 4; ++i)
        out.push_back(pool.Rent());
    EXPECT_EQ(pool.made, 5) << "renting up to the total makes nothing";
    Recorder<Unit> again;
    again.Watch(pool.GrowAsync(5, 1));
    EXPECT_EQ(again.completed, 1);
    EXPECT_EQ(pool.made, 5);
}

TEST_F(ObjectPools, PreloadErrorsReachTheSubscriberAndStopIt) {
    struct Case {
        const char* name;
        int failAt, nullAt;
        std::string error;
    };
    const Case cases[] = {
        {"throws", 2, 0, "template missing"},
        {"makes nothing", 0, 3, "PreloadAsync: CreateInstance made no instance"},
    };
    for (const Case& c : cases) {
        PiecePool pool;
        pool.failAt = c.failAt;
        pool.nullAt = c.nullAt;
        Recorder<Unit> r;
        r.Watch(pool.PreloadAsync(5, 1));
        t.Step(10);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_TRUE(r.values.empty()) << c.name;
        // One of failAt and nullAt is 0 in each case, so the larger is the creation that failed.
        EXPECT_EQ(pool.made, std::max(c.failAt, c.nullAt)) << c.name << ": nothing more is made";
    }
}

TEST_F(ObjectPools, DisposingThePreloadStopsIt) {
    PiecePool pool;
    Subscription sub = pool.PreloadAsync(10, 1).Subscribe();
    t.Step(2);
    sub.Dispose();
    t.Step(5);
    // One piece is made on subscribe and one in each of the first two steps; the five steps after
    // the dispose add none.
    EXPECT_EQ(pool.made, 3);
}

TEST_F(ObjectPools, APoolGoneBeforeItsPreloadEndsFailsTheStream) {
    Recorder<Unit> r;
    {
        PiecePool pool;
        r.Watch(pool.PreloadAsync(10, 1));
    }
    t.Step();
    EXPECT_EQ(r.error, "PreloadAsync: the pool no longer exists");
}

TEST_F(ObjectPools, RentLogsWhenNothingCanBeMade) {
    PiecePool pool;
    pool.failAt = 1;
    EXPECT_EQ(pool.Rent(), nullptr);
    EXPECT_TRUE(t.HasError("CreateInstance failed: template missing"));
}

}  // namespace
