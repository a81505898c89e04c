/*
 * Checks what a rigid body does over a known number of fixed steps: boxes are built through
 * PhysicsFixture, advanced with f.t.Step and compared with positions and velocities worked out by
 * hand. Changes made between steps show in the steps that follow, so tests set up, step and then
 * read the result. The parameterised suites run one scenario over several force modes, ways to
 * remove a support, or changes under a sleeping body.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/CaseName.h"

using namespace engine;
using namespace physics_tests;

namespace {

GameObject& Cube(PhysicsFixture& f, const std::string& name, const Vector3& pos) {
    GameObject& go = f.Box(name, pos);
    go.AddComponent<Rigidbody>();
    return go;
}

TEST(Rigidbody, FallsUnderGravityAndWritesItsTransform) {
    PhysicsFixture f;
    GameObject& cube = Cube(f, "cube", {0, 0, 0});
    const int n = 50;
    f.t.Step(n);
    // Semi-implicit Euler: v_k = -g k dt, y_n = -g dt^2 n (n + 1) / 2.
    const float expected = -9.81f * kStep * kStep * n * (n + 1) / 2;
    // Comes to -9.81 * 0.0004 * 1275 = -5.003 for 50 steps of 0.02 s. The exact parabola would
    // give -4.905, well outside the tolerance, so this pins the integrator's order: velocity
    // first, then position.
    EXPECT_NEAR(cube.transform().position().y, expected, 1e-2f);
    EXPECT_NEAR(cube.GetComponent<Rigidbody>()->velocity().y, -9.81f * kStep * n, 1e-3f);
    EXPECT_NEAR(cube.transform().position().x, 0.0f, 1e-6f);
}

TEST(Rigidbody, GravityFollowsTheWorldSetting) {
    PhysicsFixture f;
    GameObject& cube = Cube(f, "cube", {0, 0, 0});
    Physics::setGravity({0, 0, 10});
    EXPECT_EQ(Physics::gravity(), Vector3(0, 0, 10));
    f.t.Step(1);
    EXPECT_NEAR(cube.GetComponent<Rigidbody>()->velocity().z, 10 * kStep, 1e-5f);
    EXPECT_NEAR(cube.GetComponent<Rigidbody>()->velocity().y, 0, 1e-6f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedDv;  // for 10 units along x on a 2 kg body over one 0.02 s step
};

class Forces : public ::testing::TestWithParam<ForceCase> {};

TEST_P(Forces, EachModeChangesVelocityAsDocumented) {
    const ForceCase c = GetParam();
    PhysicsFixture f;
    GameObject& cube = Cube(f, "cube", {0, 0, 0});
    auto& rb = *cube.GetComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setMass(2);
    f.t.Step(1);
    rb.AddForce({10, 0, 0}, c.mode);
    f.t.Step(1);
    EXPECT_NEAR(rb.velocity().x, c.expectedDv, 1e-4f);
    f.t.Step(1);  // forces last one step only
    EXPECT_NEAR(rb.velocity().x, c.expectedDv, 1e-4f);
}

// Force gives 10 / 2 * 0.02 = 0.1, Acceleration 10 * 0.02 = 0.2, Impulse 10 / 2 = 5 and
// VelocityChange the 10 as given. Only Force and Impulse divide by the mass, and only Force and
// Acceleration scale with the step.
INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange,
                                                     10.0f}),
                         testing_support::CaseName());

// Its own gravity, as an acceleration added every fixed step.
struct OwnGravity : Behaviour {
    float scale = 2;
    // The Rigidbody must already be on the object when this component is enabled. The world's
    // gravity is turned off here, or the body would feel both.
    void OnEnable() override { gameObject().GetComponent<Rigidbody>()->setUseGravity(false); }
    void FixedUpdate() override {
        gameObject().GetComponent<Rigidbody>()->AddForce({0, -9.81f * scale, 0},
                                                         ForceMode::Acceleration);
    }
};

TEST(Rigidbody, CustomGravityAsAddedAcceleration) {
    PhysicsFixture f;
    GameObject& cube = Cube(f, "cube", {0, 0, 0});
    cube.GetComponent<Rigidbody>()->setMass(5);
    cube.AddComponent<OwnGravity>();
    f.t.Step(50);
    // Gives -19.62 whatever the mass, since Acceleration leaves it out. One missed step would be
    // 0.39 off, so FixedUpdate must run before the simulation in the first step too.
    EXPECT_NEAR(cube.GetComponent<Rigidbody>()->velocity().y, -9.81f * 2 * 50 * kStep, 1e-2f);
}

TEST(Rigidbody, KinematicBodiesStayUntilTheyMayFall) {
    PhysicsFixture f;
    GameObject& cube = Cube(f, "cube", {0, 5, 0});
    auto& rb = *cube.GetComponent<Rigidbody>();
    rb.setIsKinematic(true);
    // A kinematic body must drop this, not store it: kept until the body turns dynamic, 100 units
    // per second would carry it about 40 up in the next 20 steps.
    rb.AddForce({0, 100, 0}, ForceMode::VelocityChange);
    f.t.Step(20);
    EXPECT_EQ(cube.transform().position().y, 5.0f);
    rb.setIsKinematic(false);
    f.t.Step(20);
    EXPECT_NEAR(cube.transform().position().y, 5 - 9.81f * kStep * kStep * 20 * 21 / 2, 0.01f);
    rb.setIsKinematic(true);
    const float y = cube.transform().position().y;
    f.t.Step(5);
    EXPECT_EQ(cube.transform().position().y, y);
}

TEST(Rigidbody, ConstraintsFreezeAxes) {
    PhysicsFixture f;
    GameObject& cube = Cube(f, "cube", {0, 0, 0});
    auto& rb = *cube.GetComponent<Rigidbody>();
    // Gravity stays on, so the frozen y axis has to hold against it as well as against the
    // starting velocity. Only z is left free: 3 * 10 * 0.02 = 0.6.
    rb.setConstraints(kFreezePositionY | kFreezePositionX | kFreezeRotation);
    rb.setVelocity({3, 3, 3});
    rb.setAngularVelocity({1, 1, 1});
    f.t.Step(10);
    const Vector3 p = cube.transform().position();
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 0, 1e-6f);
    EXPECT_NEAR(p.z, 3 * 10 * kStep, 1e-4f);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0, 1e-6f);
}

TEST(Rigidbody, MovingTheTransformTeleportsAndKeepsVelocity) {
    PhysicsFixture f;
    GameObject& cube = Cube(f, "cube", {0, 0, 0});
    auto& rb = *cube.GetComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({1, 0, 0});
    f.t.Step(1);
    // Overwrites x as well, back to 0 from the 0.02 of the first step. The second step adds
    // velocity again, so x ends at 0.02; 0.04 would mean the move was ignored for x, 0 that the
    // velocity was lost.
    cube.transform().setPosition({0, 0, 100});
    f.t.Step(1);
    EXPECT_NEAR(cube.transform().position().z, 100, 1e-4f);
    EXPECT_NEAR(cube.transform().position().x, kStep, 1e-4f);
    EXPECT_NEAR(rb.position().z, 100, 1e-4f);
}

enum class Removal { Deactivate, Destroy, DisableCollider, DestroyCollider };

struct StackCase {
    const char* name;
    Removal removal;
};

class Stack : public ::testing::TestWithParam<StackCase> {};

// The ground's top face is at -0.5 + 0.5 = 0, so unit cubes rest with centres at 0.5 and 1.5.
// After the removal the upper cube has 100 steps, 2 seconds, to fall one unit and settle where the
// lower one was.
TEST_P(Stack, CubesRestOnEachOtherAndFallWhenTheLowerGoes) {
    PhysicsFixture f;
    f.Box("ground", {0, -0.5f, 0}, {20, 1, 20}, false, 8);
    GameObject& lower = Cube(f, "lower", {0, 0.5f, 0});
    GameObject& upper = Cube(f, "upper", {0, 1.5f, 0});
    f.t.Step(100);
    EXPECT_NEAR(lower.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(upper.transform().position().y, 1.5f, 0.03f);
    EXPECT_NEAR(upper.transform().position().x, 0.0f, 0.01f);

    switch (GetParam().removal) {
        case Removal::Deactivate:
            lower.SetActive(false);
            break;
        case Removal::Destroy:
            Destroy(lower);
            break;
        case Removal::DisableCollider:
            lower.GetComponent<BoxCollider>()->setEnabled(false);
            // With its collider off, nothing would hold the body up; kinematic keeps it from
            // falling on its own.
            lower.GetComponent<Rigidbody>()->setIsKinematic(true);
            lower.transform().setPosition({0, -50, 0});
            break;
        case Removal::DestroyCollider:
            // The body itself stays in place under the upper cube, so this case shows that the
            // collider carried the load.
            Destroy(*lower.GetComponent<BoxCollider>());
            lower.GetComponent<Rigidbody>()->setIsKinematic(true);
            break;
    }
    f.t.Step(100);
    EXPECT_NEAR(upper.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(upper.transform().position().x, 0.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Removals, Stack,
                         ::testing::Values(StackCase{"Deactivated", Removal::Deactivate},
                                           StackCase{"Destroyed", Removal::Destroy},
                                           StackCase{"ColliderDisabled", Removal::DisableCollider},
                                           StackCase{"ColliderDestroyed",
                                                     Removal::DestroyCollider}),
                         testing_support::CaseName());

TEST(Rigidbody, APooledBodyComesBackAtRest) {
    PhysicsFixture f;
    GameObject& cube = Cube(f, "cube", {0, 10, 0});
    f.t.Step(20);
    ASSERT_LT(cube.GetComponent<Rigidbody>()->velocity().y, -1.0f);
    cube.SetActive(false);
    const Vector3 parked = cube.transform().position();
    f.t.Step(20);
    EXPECT_EQ(cube.transform().position(), parked);
    cube.transform().setPosition({0, 10, 0});
    cube.SetActive(true);
    f.t.Step(1);
    // One step from rest gives -0.196; carrying over the old speed would give about -4.1.
    EXPECT_NEAR(cube.GetComponent<Rigidbody>()->velocity().y, -9.81f * kStep, 1e-4f);
}

TEST(Rigidbody, KinematicBodyPushesADynamicOne) {
    PhysicsFixture f;
    GameObject& pusher = Cube(f, "pusher", {-2, 0, 0});
    pusher.GetComponent<Rigidbody>()->setIsKinematic(true);
    auto& m = pusher.AddComponent<StepMover>();
    m.mode = StepMover::Mode::MovePosition;
    m.start = {-2, 0, 0};
    // 60 steps of 0.05 take the pusher from -2 to about 1. The unit cubes' faces meet near step
    // 20, with the pusher at -1, and the ball is pushed from there.
    m.perStep = {0.05f, 0, 0};
    GameObject& ball = Cube(f, "ball", {0, 0, 0});
    ball.GetComponent<Rigidbody>()->setUseGravity(false);
    f.t.Step(60);
    EXPECT_GT(ball.transform().position().x, 0.5f);
    EXPECT_GT(ball.transform().position().x, pusher.transform().position().x + 0.9f);
}

// A stack as the track builds one: a kinematic cube standing on the ground and a dynamic
// one on it that may only fall straight down.
enum class Change { None, LowerMoves, LowerGoes, LowerFalls };

struct SleepCase {
    const char* name;
    Change change;
    float upperY;  // where the upper cube ends
};

class RestingStack : public ::testing::TestWithParam<SleepCase> {};

TEST_P(RestingStack, SleepsOnAStillKinematicCubeAndWakesWhenItChanges) {
    PhysicsFixture f;
    f.Box("ground", {0, -0.5f, 0}, {20, 1, 20}, false, 8);
    GameObject& lower = Cube(f, "lower", {0, 0.5f, 0});
    lower.GetComponent<Rigidbody>()->setIsKinematic(true);
    GameObject& upper = Cube(f, "upper", {0, 1.5f, 0});
    auto& rb = *upper.GetComponent<Rigidbody>();
    rb.setConstraints(kFreezeRotation | kFreezePositionX | kFreezePositionZ);
    // Long enough for the upper cube to fall asleep, which the changes below depend on: a sleeping
    // body that is not woken would stay at 1.5.
    f.t.Step(200);
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_NEAR(upper.transform().position().y, 1.5f, 0.02f);

    switch (GetParam().change) {
        case Change::None:
            break;
        case Change::LowerMoves:
            lower.transform().setPosition({0, 0.25f, 0});
            break;
        case Change::LowerGoes:
            lower.SetActive(false);
            break;
        case Change::LowerFalls:
            // Both cubes are lifted by 1.5 with the spacing unchanged, then fall together and end
            // as they began, the upper at 1.5.
            lower.transform().setPosition({0, 2.0f, 0});
            upper.transform().setPosition({0, 3.0f, 0});
            lower.GetComponent<Rigidbody>()->setIsKinematic(false);
            break;
    }
    f.t.Step(100);
    EXPECT_NEAR(upper.transform().position().y, GetParam().upperY, 0.03f);
}

// Heights follow from the lower cube: moved to 0.25 its top is at 0.75, so the upper rests at
// 1.25; with it gone, the upper lands on the ground at 0.5.
INSTANTIATE_TEST_SUITE_P(Changes, RestingStack,
                         ::testing::Values(SleepCase{"Still", Change::None, 1.5f},
                                           SleepCase{"LowerMovedDown", Change::LowerMoves, 1.25f},
                                           SleepCase{"LowerDeactivated", Change::LowerGoes, 0.5f},
                                           SleepCase{"LowerMayFall", Change::LowerFalls, 1.5f}),
                         testing_support::CaseName());

TEST(Rigidbody, ABodyWithoutCollidersStillFalls) {
    PhysicsFixture f;
    GameObject& go = GameObject::Create("bare");
    go.AddComponent<Rigidbody>();
    f.t.Step(10);
    EXPECT_LT(go.transform().position().y, -0.1f);
}

}  // namespace
