/*
 * Runs shake and punch tweens at 60 frames a second and watches the values they produce in each
 * frame, since the path itself is random. The tests therefore check limits, such as the farthest
 * distance reached, and the exact return to the starting value at the end. Most of them step until
 * the tween is no longer active, recording extremes on the way. Where the path itself matters, the
 * random generator is seeded first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "tests/engine/tweening/TweenTestSupport.h"

using namespace engine;
using tween_test::TweenTest;

namespace {

class ShakeTest : public TweenTest {
  protected:
    ShakeTest() : TweenTest(1.0f / 60.0f) {}
};

TEST_F(ShakeTest, PositionShakeStaysWithinStrengthAndReturnsToOrigin) {
    Transform& tr = GameObject::Create("cam").transform();
    const Vector3 origin(1, 2, 3);
    tr.setLocalPosition(origin);
    Tweener tw = DOShakePosition(tr, 1, 0.5f, 20, 90);
    float farthest = 0;
    while (tw.IsActive()) {
        t.Step();
        farthest = std::fmax(farthest, glm::length(tr.localPosition() - origin));
        EXPECT_LE(glm::length(tr.localPosition() - origin), 0.5f + 1e-5f);
    }
    // Without a lower limit a shake that does nothing would pass the checks on distance and
    // return.
    EXPECT_GT(farthest, 0.3f);  // it did shake
    EXPECT_EQ(tr.localPosition(), origin);
}

// Each axis has its own limit. x has to go beyond 0.5, twice what y is allowed, and z with a
// strength of 0 must not move at all.
TEST_F(ShakeTest, VectorStrengthBoundsEachAxis) {
    Transform& tr = GameObject::Create("cam").transform();
    const Vector3 strength(2, 0.25f, 0);
    Tweener tw = DOShakePosition(tr, 1, strength, 30, 180, false, false);
    Vector3 reach(0);
    while (tw.IsActive()) {
        t.Step();
        const Vector3 p = tr.localPosition();
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(std::fabs(p[c]), strength[c] + 1e-5f) << "axis " << c;
            reach[c] = std::fmax(reach[c], std::fabs(p[c]));
        }
    }
    EXPECT_GT(reach.x, 0.5f);
    EXPECT_EQ(reach.z, 0.0f);
    EXPECT_EQ(tr.localPosition(), Vector3(0));
}

TEST_F(ShakeTest, ScaleAndRotationShakesReturnToTheirStart) {
    Transform& tr = GameObject::Create("label").transform();
    tr.setLocalScale({2, 2, 2});
    const Quaternion start = math::Euler(10, 20, 30);
    tr.setLocalRotation(start);
    DOShakeScale(tr, 0.3f, 1, 10, 90, true);
    Tweener rot = DOShakeRotation(tr, 0.5f, 45);
    bool moved = false;
    // The rotation lasts 0.5 s and the scale shake 0.3 s, so waiting for the rotation covers both.
    while (rot.IsActive()) {
        t.Step();
        moved = moved || tr.localRotation() != start;
    }
    // Ending equal to the start proves little unless the rotation differed from it in some frame.
    EXPECT_TRUE(moved);
    EXPECT_EQ(tr.localScale(), Vector3(2));
    EXPECT_EQ(tr.localRotation(), start);
}

TEST_F(ShakeTest, SameSeedSameShake) {
    auto run = [this](unsigned seed) {
        // The shake draws from the shared Random, so it is seeded anew before each run; p and the
        // path start fresh as well, which leaves the seed as the one difference between runs.
        Random::InitState(seed);
        Vector3 p(0);
        std::vector<Vector3> path;
        Tweener tw = Tweens::Shake([&] { return p; }, [&](Vector3 n) { p = n; }, 0.5f, 1.0f);
        while (tw.IsActive()) {
            t.Step();
            path.push_back(p);
        }
        return path;
    };
    const auto a = run(42);
    const auto b = run(42);
    const auto c = run(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ShakeTest, NoRandomnessShakesBackAndForthOnALine) {
    Vector3 p(0);
    Tweener tw = Tweens::Shake([&] { return p; }, [&](Vector3 n) { p = n; }, 1, 1.0f, 10, 0, false);
    Vector3 first(0);
    while (tw.IsActive()) {
        t.Step();
        // Close to the centre the direction is mostly rounding error, and a zero vector can't be
        // normalized, so those frames are skipped.
        if (glm::length(p) <= 1e-3f)
            continue;
        // A zero length means that no direction has been stored yet.
        if (glm::length(first) == 0) {
            first = glm::normalize(p);
        } else {
            // parallel to the first direction, either way
            EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(p), first)), 1.0f, 1e-3f);
        }
    }
}

// The origin is read when the delay is over, not at creation. Otherwise the shake would end at 0
// and undo the move made in between. The 0.7 s cover the delay of 0.1 and the shake of 0.5.
TEST_F(ShakeTest, ShakeStartsFromWhereTheValueIsWhenItRuns) {
    Transform& tr = GameObject::Create("cam").transform();
    Tweener tw = DOShakePosition(tr, 0.5f).SetDelay(0.1f);
    tr.setLocalPosition({5, 0, 0});  // moved before the shake begins
    t.StepSeconds(0.7f);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(tr.localPosition(), Vector3(5, 0, 0));
}

TEST_F(ShakeTest, ShakeHasNoFrom) {
    Vector3 p(0);
    Tweens::Shake([&] { return p; }, [&](Vector3 n) { p = n; }, 1, 1.0f).From();
    EXPECT_TRUE(t.HasError("no From"));
}

// The punch swings along the given vector, so x stays exactly 0. It goes out to about the full
// length of 1 and swings back at most 0.5 * 1 beyond the start. The limit of -0.1 makes sure that
// there is a swing back.
TEST_F(ShakeTest, PunchGoesOutAndComesBack) {
    Transform& tr = GameObject::Create("button").transform();
    Tweener tw = DOPunchPosition(tr, {0, 1, 0}, 0.5f, 10, 0.5f);
    float highest = 0, lowest = 0;
    while (tw.IsActive()) {
        t.Step();
        highest = std::fmax(highest, tr.localPosition().y);
        lowest = std::fmin(lowest, tr.localPosition().y);
        EXPECT_EQ(tr.localPosition().x, 0.0f);
    }
    EXPECT_NEAR(highest, 1.0f, 0.05f);
    EXPECT_LT(lowest, -0.1f);
    EXPECT_GE(lowest, -0.5f - 1e-5f);  // elasticity bounds the swing back
    EXPECT_EQ(tr.localPosition(), Vector3(0));
}

}  // namespace
