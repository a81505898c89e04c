// Screen-to-ground projections, the camera rig and the small camera components.

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/tweening/Tweens.h"
#include "src/player/CameraFacingBillboard.h"
#include "src/player/CameraUtils.h"
#include "src/player/FollowPlayer.h"
#include "src/player/FollowTopScreen.h"
#include "src/player/SimpleCameraShake.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

using player::CameraUtils;

// Checks how screen points map to the ground plane y = 0 and back, and how the components around
// the camera follow, shake and turn. A test builds either a bare camera or the shipped rig, runs
// frames through t, and compares the transforms with what the projection helpers give. Bare
// cameras carry the MainCamera tag, so a test that needs a second one destroys the first before
// making it. Vectors are compared per component, and an eps of 0 asks for an exact match.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public PlayerWorld {
  protected:
    // Pitch is in degrees about x, and a positive pitch tilts the view down toward the ground.
    // Tests that use this camera keep the returned reference; the fixture's own pointer stays
    // null.
    engine::Camera& MakeCamera(bool orthographic, float pitch, Vector3 position) {
        engine::GameObject& go = engine::GameObject::Create("Camera");
        go.setTag("MainCamera");
        go.transform().setPosition(position);
        go.transform().setEulerAngles({pitch, 0, 0});
        auto& cam = go.AddComponent<engine::Camera>();
        cam.orthographic = orthographic;
        return cam;
    }
    // The shipped rig and the camera in it.
    engine::GameObject& MakeRig() {
        engine::GameObject& rig = engine::Instantiate(scenes::CameraRigTemplate());
        camera = engine::Camera::main();
        return rig;
    }
    engine::Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenPointsLandOnTheGroundWhereTheCameraShowsThem) {
    // Orthographic rays are parallel with different origins, perspective rays share an origin and
    // spread, so both ways of building the ray are covered.
    for (bool ortho : {true, false}) {
        engine::Camera& cam = MakeCamera(ortho, 40, {2, 12, -10});
        for (Vector3 screen :
             {Vector3(0, 0, 0), Vector3(270, 480, 0), Vector3(540, 200, 0), Vector3(100, 900, 0)}) {
            SCOPED_TRACE(testing::Message()
                         << (ortho ? "ortho " : "perspective ") << screen.x << "," << screen.y);
            const Vector3 ground = CameraUtils::ScreenToGroundWorldPosition(screen, cam);
            EXPECT_NEAR(ground.y, 0, 1e-4f);
            // The round trip proves the point lies on the right ray as well as on the ground. Only
            // x and y are compared, since z of a screen point is not a place on the screen.
            const Vector3 back = cam.WorldToScreenPoint(ground);
            EXPECT_NEAR(back.x, screen.x, 0.05f);
            EXPECT_NEAR(back.y, screen.y, 0.05f);
        }
        // Removed at once, so the next pass does not run with two cameras tagged MainCamera.
        engine::DestroyImmediate(cam.gameObject());
    }
}

TEST_F(CameraTest, RaysThatMissTheGroundGiveTheOrigin) {
    // Level orthographic camera: every ray runs parallel to the ground.
    engine::Camera& level = MakeCamera(true, 0, {3, 5, -10});
    // The exact comparison shows that the origin is a fixed answer for a miss. The camera stands
    // at x 3, so a point computed from its position would not give 0.
    ExpectNear(CameraUtils::ScreenToGroundWorldPosition({270, 480, 0}, level), {0, 0, 0}, 0);
    engine::DestroyImmediate(level.gameObject());
    // Level perspective camera: the middle is parallel, the upper half looks away.
    engine::Camera& eye = MakeCamera(false, 0, {3, 5, -10});
    ExpectNear(CameraUtils::ScreenToGroundWorldPosition({270, 480, 0}, eye), {0, 0, 0}, 0);
    // Above the middle row (480 of 960) the ray climbs, and its line meets the ground only behind
    // the camera. That point must not be returned.
    ExpectNear(CameraUtils::ScreenToGroundWorldPosition({270, 900, 0}, eye), {0, 0, 0}, 0);
    EXPECT_LT(CameraUtils::ScreenToGroundWorldPosition({270, 10, 0}, eye).z, 1000.0f);
    EXPECT_GT(CameraUtils::ScreenToGroundWorldPosition({270, 10, 0}, eye).z, -10.0f)
        << "the lower half still meets the ground ahead";
}

TEST_F(CameraTest, HelpersWithoutACameraGiveTheOrigin) {
    ExpectNear(CameraUtils::ScreenMiddleTopToWorldGroundPosition(), {0, 0, 0}, 0);
    ExpectNear(CameraUtils::WorldToScreen({1, 2, 3}), {0, 0, 0}, 0);
}

TEST_F(CameraTest, TheRigShowsTheCraftLowOnTheScreenAndTheTrackAhead) {
    MakeRig();
    t.Step(1);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic);
    const Vector3 origin = CameraUtils::WorldToScreen({0, 0, 0});
    EXPECT_NEAR(origin.x, 270, 0.5f);
    // Screen y counts up from the bottom, and craftViewportY is a fraction of the 960 pixel
    // height: 0.25, for example, would put the craft at 240.
    EXPECT_NEAR(origin.y, 960 * assets.Camera.craftViewportY, 0.5f);
    const Vector3 top = CameraUtils::ScreenMiddleTopToWorldGroundPosition();
    ExpectNear(top, CameraUtils::ScreenToGroundWorldPosition({270, 960, 0}, *camera));
    EXPECT_NEAR(top.x, 0, 1e-3f);
    EXPECT_GT(top.z, 18) << "about two seconds of track ahead at the scroll velocity";
    // Four lanes of 1.5 fit across the screen with a margin.
    const Vector3 left = CameraUtils::ScreenToGroundWorldPosition({0, origin.y, 0}, *camera);
    const Vector3 right = CameraUtils::ScreenToGroundWorldPosition({540, origin.y, 0}, *camera);
    // Four lanes take 4 x 1.5 = 6 units, so 6.5 leaves at least 0.25 free on each side of a
    // centred track.
    EXPECT_GT(right.x - left.x, 6.5f);
}

TEST_F(CameraTest, TheLaneDropMoveOfTheRigRunsAlongTheView) {
    // The movement code dollies the rig by (0, 2.5, -4) when the ground narrows: with the
    // shipped pitch that is straight back along the view, so nothing shifts on screen.
    MakeRig();
    t.Step(1);
    const Vector3 before = CameraUtils::ScreenMiddleTopToWorldGroundPosition();
    // The direction (0, 2.5, -4) rises at atan(2.5 / 4), about 32 degrees. A camera pitch far from
    // that would make the ground slide on screen, so the pitch and this move have to change
    // together.
    camera->transform().parent()->Translate({0, 2.5f, -4});
    ExpectNear(CameraUtils::ScreenMiddleTopToWorldGroundPosition(), before, 0.05f);
}

TEST_F(CameraTest, FollowPlayerKeepsTheStartGroundPointLevelWithTheCraft) {
    engine::GameObject& rig = MakeRig();
    player::PlayerCharacter& craft = SpawnCraft();
    t.Step(1);
    auto* follow = rig.GetComponent<player::FollowPlayer>();
    ASSERT_NE(follow, nullptr);
    const Vector3 start = follow->startScreenPoint;
    // The sideways 1.5 is there to be ignored: below, the start point must show z 100 but still x
    // 0.
    craft.transform().setPosition({1.5f, 0, 100});
    t.Step(1);
    ExpectNear(CameraUtils::ScreenToGroundWorldPosition(start, *camera), {0, 0, 100});
    EXPECT_NEAR(rig.transform().position().x, 0, 1e-3f) << "the rig does not follow sideways";

    // Without a craft the rig stays where it is.
    engine::Destroy(craft.gameObject());
    // Destroy takes effect during the frame, so the rig's resting place is read only after this
    // step.
    t.Step(1);
    const Vector3 rigAt = rig.transform().position();
    t.Step(3);
    ExpectNear(rig.transform().position(), rigAt, 0);
}

TEST_F(CameraTest, FollowPlayerWithAPerspectiveCameraPutsTheRigUnderTheCraft) {
    engine::GameObject& rig = MakeRig();
    // Switched before the first frame, so the follower works with a perspective camera from its
    // start.
    camera->orthographic = false;
    player::PlayerCharacter& craft = SpawnCraft();
    t.Step(1);
    craft.transform().setPosition({2, 0, 42});
    t.Step(1);
    // Here the rig takes the craft's z itself, with no projection in between, so the match is
    // exact; the craft's x of 2 is dropped.
    ExpectNear(rig.transform().position(), {0, 0, 42}, 0);
}

TEST_F(CameraTest, FollowTopScreenPlacesAtOnceThenOncePerSecondOfGameTime) {
    engine::Camera& cam = MakeCamera(true, 35, {0, 12, -14});
    engine::GameObject& marker = engine::GameObject::Create("Marker");
    // None of these coordinates is the expected one, so the check below shows that x, y and z are
    // all written.
    marker.transform().setPosition({5, 5, 5});
    marker.AddComponent<player::FollowTopScreen>();
    t.Step(1);
    const float top = CameraUtils::ScreenMiddleTopToWorldGroundPosition(cam).z;
    ExpectNear(marker.transform().position(), {0, 0, top});
    cam.transform().Translate({0, 0, 10});
    engine::Time::setTimeScale(0.5f);
    // At half speed 1.9 s give 0.95 s of game time, just short of the one second wait. The 0.2 s
    // that follow bring it to 1.05 and trigger the next placement.
    t.StepSeconds(1.9f);
    EXPECT_NEAR(marker.transform().position().z, top, 1e-3f) << "slowed time waits longer";
    t.StepSeconds(0.2f);
    EXPECT_NEAR(marker.transform().position().z, top + 10, 1e-3f);
    engine::Time::setTimeScale(1);
}

TEST_F(CameraTest, TheCraftsDeathShakesTheCameraAndLeavesItWhereItWas) {
    MakeRig();
    t.Step(1);
    engine::Transform& cam = camera->transform();
    auto* shake = cam.gameObject().GetComponent<player::SimpleCameraShake>();
    ASSERT_NE(shake, nullptr);
    // The local position is the one to watch, because the rig above the camera may move it in the
    // world.
    const Vector3 rest = cam.localPosition();

    Raise(flow::events::GameEventType::StartPlaying);
    t.Step(5);
    EXPECT_FALSE(shake->IsShaking()) << "other events are ignored";

    Raise(flow::events::GameEventType::PlayerDestoyed);
    float farthest = 0;
    for (int i = 0; i < 16; ++i) {
        t.Step(1);
        // The farthest offset over a quarter second is kept, since a single frame's offset may
        // happen to be small.
        farthest = std::max(farthest, glm::length(cam.localPosition() - rest));
    }
    EXPECT_GT(farthest, 0.05f);
    EXPECT_LE(farthest, assets.Camera.shakeMagnitude * 1.01f);
    // A whole duration on top of the 16 frames already run is past the end, whatever duration the
    // assets set.
    t.StepSeconds(assets.Camera.shakeDuration);
    EXPECT_FALSE(shake->IsShaking());
    ExpectNear(cam.localPosition(), rest, 1e-4f);

    shake->setEnabled(false);
    Raise(flow::events::GameEventType::PlayerDestoyed);
    EXPECT_FALSE(shake->IsShaking()) << "a disabled shake does not listen";
}

TEST_F(CameraTest, BillboardsFaceTheCamera) {
    for (bool ortho : {true, false}) {
        engine::Camera& cam = MakeCamera(ortho, 30, {0, 10, -12});
        engine::GameObject& label = engine::GameObject::Create("Label");
        label.transform().setPosition({3, 1, 8});
        label.AddComponent<player::CameraFacingBillboard>();
        t.Step(1);
        const Vector3 facing = label.transform().forward();
        if (ortho) {
            // Orthographic view rays are all parallel, so the label turns against the view
            // direction and its own position does not matter.
            ExpectNear(facing, -cam.transform().forward());
        } else {
            // In perspective it points at the camera itself: (0, 10, -12) - (3, 1, 8) = (-3, 9,
            // -20) before normalizing.
            ExpectNear(facing, glm::normalize(cam.transform().position() - Vector3(3, 1, 8)));
        }
        // Facing alone would also accept a label turned on its side or upside down.
        EXPECT_GT(glm::dot(label.transform().up(), cam.transform().up()), 0.99f);
        engine::DestroyImmediate(label);
        engine::DestroyImmediate(cam.gameObject());
    }
}

}  // namespace
}  // namespace player_tests
