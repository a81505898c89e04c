/*
 * Checks how a camera converts between world, viewport and screen space, casts rays, builds its
 * matrices and is picked as the main one. Tests build a CameraFixture, which fixes the screen at
 * 1080 by 1920 so that pixel positions can be written as constants, and get their cameras from its
 * Make. The Projections tests run in both orthographic and perspective and lean on round trips,
 * while the Camera tests compare with values worked out by hand. Camera lookup is static and
 * follows the current engine, so a fixture must be alive before a camera is made.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Solves origin.y + t * direction.y = 0 for the point where the ray meets the plane y = 0. From
// (0, 10, -10) along (0, -0.707, 0.707), t is 14.14 and the hit is the world origin. A nearly
// level ray would divide by almost zero, and a negative t lies behind the start, so both give no
// hit.
std::optional<Vector3> OnGround(const Ray& ray) {
    if (std::fabs(ray.direction.y) < 1e-6f)
        return std::nullopt;
    const float t = -ray.origin.y / ray.direction.y;
    if (t < 0)
        return std::nullopt;
    return ray.GetPoint(t);
}

// The screen size is static and would leak into later tests, so the destructor puts the old one
// back.
struct CameraFixture {
    CameraFixture() : oldWidth(Screen::width()), oldHeight(Screen::height()) {
        Screen::setSize(1080, 1920);
    }
    ~CameraFixture() { Screen::setSize(oldWidth, oldHeight); }
    // The position is set before LookAt, which needs it to work out the direction. The object goes
    // to whichever engine is current, not necessarily to t.
    Camera& Make(bool ortho, const Vector3& position, const Vector3& target,
                 const std::string& tag = "MainCamera") {
        GameObject& go = GameObject::Create("camera");
        go.setTag(tag);
        go.transform().setPosition(position);
        go.transform().LookAt(target);
        Camera& c = go.AddComponent<Camera>();
        c.orthographic = ortho;
        c.orthographicSize = 6;
        c.fieldOfView = 60;
        return c;
    }
    // Declared before t, so the old size is read before the test engine is constructed. The new
    // size is set after that, and the old one restored while t still exists.
    int oldWidth, oldHeight;
    TestEngine t;
};

// The parameter is passed on as Make's ortho argument.
class Projections : public ::testing::TestWithParam<bool> {};

TEST_P(Projections, BehindAndAboveTheTrackPlusXIsToTheRight) {
    CameraFixture f;
    Camera& cam = f.Make(GetParam(), {0, 10, -10}, {0, 0, 0});
    const Vector3 origin = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(origin.x, 540, 1e-2f);
    EXPECT_NEAR(origin.y, 960, 1e-2f);
    // The z of a screen point is the distance along the view direction in world units, not a 0 to
    // 1 depth: here the length of (0, -10, 10).
    EXPECT_NEAR(origin.z, std::sqrt(200.0f), 1e-3f);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 0}).x, origin.x + 10);
    EXPECT_LT(cam.WorldToScreenPoint({-1, 0, 0}).x, origin.x - 10);
    EXPECT_GT(cam.WorldToScreenPoint({0, 0, 5}).y, origin.y + 10)
        << "further down the track is higher up";

    RenderView view;
    cam.FillRenderView(view);
    EXPECT_EQ(view.view, cam.worldToCameraMatrix());
    EXPECT_EQ(view.projection, cam.projectionMatrix());
    EXPECT_LT(glm::determinant(view.view), 0) << "a left-handed world mirrors in GL view space";
}

TEST_P(Projections, ScreenAndWorldRoundTrip) {
    CameraFixture f;
    Camera& cam = f.Make(GetParam(), {2, 9, -12}, {1, 0, 4});
    // The centre, two opposite corners and two uneven positions, at depths from 0.5 to 30. The
    // tolerance in pixels is wider than the one in world units because the values run up to 1920.
    for (Vector3 s : {Vector3(540, 960, 5), Vector3(0, 0, 1), Vector3(1080, 1920, 30),
                      Vector3(123, 1500, 12.5f), Vector3(900, 40, 0.5f)}) {
        const Vector3 world = cam.ScreenToWorldPoint(s);
        ExpectNear(cam.WorldToScreenPoint(world), s, 2e-2f, "screen");
        const Vector3 v = cam.ScreenToViewportPoint(s);
        ExpectNear(cam.ViewportToWorldPoint(v), world, 1e-3f, "viewport");
        ExpectNear(cam.ViewportToScreenPoint(cam.WorldToViewportPoint(world)), s, 2e-2f,
                   "viewport back");
    }
    for (Vector3 w : {Vector3(0, 0, 0), Vector3(3, 0, 7), Vector3(-4, 1, 20)}) {
        ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(w)), w, 1e-3f, "world");
    }
}

TEST_P(Projections, ScreenRaysMeetTheGroundWhereThePointIs) {
    CameraFixture f;
    Camera& cam = f.Make(GetParam(), {0, 10, -10}, {0, 0, 0});
    for (Vector3 w : {Vector3(0, 0, 0), Vector3(3, 0, 7), Vector3(-2.5f, 0, -3)}) {
        const Ray ray = cam.ScreenPointToRay(cam.WorldToScreenPoint(w));
        const auto hit = OnGround(ray);
        ASSERT_TRUE(hit.has_value());
        ExpectNear(*hit, w, 1e-3f, "ground");
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane.
        EXPECT_NEAR(glm::dot(ray.origin - cam.transform().position(), cam.transform().forward()),
                    cam.nearClipPlane, 1e-4f);
    }
    // A slide to the right on the screen moves right on the ground.
    const auto a = OnGround(cam.ScreenPointToRay({0, 0, 0}));
    // Both rays start on the bottom edge of the screen, which looks at the nearest ground, so they
    // hit it in either projection.
    const auto b = OnGround(cam.ScreenPointToRay({100, 0, 0}));
    ASSERT_TRUE(a && b);
    EXPECT_GT(b->x - a->x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Projections, ::testing::Values(true, false),
                         [](const auto& testCase) {
                             return std::string(testCase.param ? "Orthographic" : "Perspective");
                         });

TEST(Camera, EachEngineHasItsOwnCameras) {
    CameraFixture f;
    Camera& mine = f.Make(true, {0, 10, -10}, {0, 0, 0});
    ASSERT_EQ(Camera::main(), &mine);
    {
        // Becomes the current engine while it lives, so f.Make below puts its camera here although
        // f has an engine of its own. When the block ends, f's engine is current again and its
        // list holds just its own camera.
        Engine next;
        EXPECT_EQ(Camera::main(), nullptr);
        EXPECT_TRUE(Camera::allCameras().empty());
        Camera& theirs = f.Make(true, {0, 10, -10}, {0, 0, 0});
        EXPECT_EQ(Camera::main(), &theirs);
    }
    EXPECT_EQ(Camera::main(), &mine);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST(Camera, OrthographicSizeIsHalfTheHeight) {
    CameraFixture f;
    Camera& cam = f.Make(true, {0, 0, 0}, {0, 0, 1});
    cam.orthographicSize = 5;
    // With a size of 5, the top edge is 5 units above the axis. The depths 10 and 3 differ on
    // purpose, as distance must not matter here.
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 5, 10}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(cam.WorldToViewportPoint({0, -5, 3}).y, 0.0f, 1e-5f);
    const float halfWidth = 5 * 1080.0f / 1920.0f;
    EXPECT_NEAR(cam.WorldToViewportPoint({halfWidth, 0, 10}).x, 1.0f, 1e-5f);
    EXPECT_NEAR(cam.aspect(), 1080.0f / 1920.0f, 1e-6f);
    // Orthographic rays are all parallel to the view direction.
    ExpectNear(cam.ScreenPointToRay({10, 20, 0}).direction, {0, 0, 1}, 1e-5f, "direction");
}

TEST(Camera, FieldOfViewIsVertical) {
    CameraFixture f;
    Camera& cam = f.Make(false, {0, 0, 0}, {0, 0, 1});
    cam.fieldOfView = 90;
    // Half of 90 degrees has a tangent of 1, so at depth 4 the top edge is 4 units up. Were the
    // angle horizontal, that edge would be at 4 / 0.5625, about 7.1.
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 4, 4}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(cam.WorldToViewportPoint({0, -7, 7}).y, 0.0f, 1e-5f);
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 0, 9}).z, 9.0f, 1e-5f);
}

TEST(Camera, ViewportRectAndAspect) {
    CameraFixture f;
    Camera& cam = f.Make(true, {0, 0, 0}, {0, 0, 1});
    cam.rect = {0.5f, 0.0f, 0.5f, 0.5f};
    EXPECT_EQ(cam.pixelWidth(), 540);
    EXPECT_EQ(cam.pixelHeight(), 960);
    EXPECT_NEAR(cam.aspect(), 540.0f / 960.0f, 1e-6f);
    // The view covers x from 540 to 1080, so a point on its axis lands in the middle of that half,
    // at 810, not at the middle of the screen.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 5}).x, 540 + 270, 1e-2f);
    cam.setAspect(2);
    EXPECT_EQ(cam.aspect(), 2.0f);
    cam.ResetAspect();
    // Spans -1 to 2 horizontally while the target covers 0 to 1, which leaves the full width.
    cam.rect = {-1, 0, 3, 1};  // clamped to the target
    EXPECT_EQ(cam.pixelWidth(), 1080);
    RenderView view;
    cam.FillRenderView(view);
    EXPECT_EQ(view.viewport, Vector4(0, 0, 1, 1));
}

TEST(Camera, CustomProjectionUntilReset) {
    CameraFixture f;
    Camera& cam = f.Make(false, {0, 0, 0}, {0, 0, 1});
    const Matrix4x4 custom = glm::orthoRH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    cam.setProjectionMatrix(custom);
    EXPECT_EQ(cam.projectionMatrix(), custom);
    // The custom volume ends at x = 1. The camera's own 60 degree perspective would put this point
    // at about 0.81, so the result shows which matrix was used.
    EXPECT_NEAR(cam.WorldToViewportPoint({1, 0, 5}).x, 1.0f, 1e-5f);
    cam.ResetProjectionMatrix();
    EXPECT_NE(cam.projectionMatrix(), custom);
}

TEST(Camera, MainIsTheFirstEnabledOneTaggedMainCamera) {
    CameraFixture f;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& ui = f.Make(true, {0, 0, 0}, {0, 0, 1}, "Untagged");
    Camera& first = f.Make(true, {0, 0, 0}, {0, 0, 1});
    Camera& second = f.Make(true, {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    EXPECT_EQ(Camera::allCameras().front(), &ui);
    // The untagged camera comes first in the list but is passed over. Disabling a camera or
    // deactivating its object takes it out of both the list and this choice.
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
    Destroy(first.gameObject());
    f.t.Step();
    EXPECT_EQ(Camera::main(), nullptr);
    // The untagged camera is the one left, since second's object is still inactive.
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

}  // namespace
