/*
 * Builds small scenes through the engine's own objects, draws them and judges the result by
 * pixels, by render statistics or by component state. The SceneRendering tests first call Install,
 * then create cameras and objects, then call Frame, which draws and hands back the image;
 * statistics are read after the frame they describe. Image rows count from the top. The plain TEST
 * cases near the end need no picture: they step a TestEngine and ask bounds, particle systems and
 * trails for their numbers. Where a test loops over cases, it tears the scene down by hand between
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Bloom.h"
#include "engine/render/CameraImageEffect.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/SceneFixture.h"

namespace engine {
namespace {

using test::SceneFixture;

class SceneRendering : public SceneFixture {};

// Our world is left-handed: whatever the projection, +x must land on the right of the
// screen and +y at the top, seen by a camera looking down +z.
TEST_F(SceneRendering, TheWorldIsLeftHandedOnScreen) {
    // The flags say where the cube's centroid must fall. For entries with y at 0 the top flag is a
    // filler, since the vertical check is skipped for them.
    struct Case {
        const char* name;
        bool orthographic;
        Vector3 position;
        bool right;  // else left
        bool top;    // else bottom (only checked off the axis)
    };
    const Case cases[] = {
        {"ortho +x", true, {2, 0, 0}, true, false},
        {"ortho -x", true, {-2, 0, 0}, false, false},
        {"ortho +x+y", true, {2, 2, 0}, true, true},
        {"perspective +x", false, {2, 0, 0}, true, false},
        {"perspective -x-y", false, {-2, -2, 0}, false, false},
        {"perspective +x+y", false, {2, 2, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own renderer and scene, so a cube from the case before cannot pull
        // the centroid. TearDown at the end of the loop is the counterpart of this call; gtest
        // calls it once more after the body, so it has to bear being repeated.
        Install(96, 160);
        MakeCamera(c.orthographic);
        MakeCube(meshes::Cube(), materials::Unlit({1, 1, 1, 1}), c.position);
        const glm::vec2 centre = Centroid(Frame());
        // A negative centroid stands for an image without lit pixels. The test must stop here,
        // because a negative x would otherwise pass as "left of the middle" in the cases that
        // expect the left.
        ASSERT_GE(centre.x, 0.0f) << "nothing drawn";
        // The frame is 96 wide and 160 high, so 48 and 80 are its middle. For "ortho +x+y" the
        // centroid must have x above 48 and y below 80.
        EXPECT_EQ(centre.x > 48.0f, c.right) << centre.x;
        if (c.position.y != 0.0f) {
            // Rows are read top first.
            EXPECT_EQ(centre.y < 80.0f, c.top) << centre.y;
        }
        TearDown();
    }
}

TEST_F(SceneRendering, ACameraTurnedToLookBackMirrorsLeftAndRight) {
    Install(96, 160);
    Camera& cam = MakeCamera(true, {0, 0, 10});
    // The camera stands at z = 10, beyond the cube, so the half turn about y is what brings the
    // origin into view. The cube keeps the +x position that lands on the right for an unturned
    // camera.
    cam.transform().setEulerAngles({0, 180, 0});
    MakeCube(meshes::Cube(), materials::Unlit({1, 1, 1, 1}), {2, 0, 0});
    const glm::vec2 centre = Centroid(Frame());
    EXPECT_LT(centre.x, 48.0f) << "looking down -z, +x is on the left";
}

TEST_F(SceneRendering, TextReadsLeftToRightFacingTheCamera) {
    for (bool billboard : {false, true}) {
        SCOPED_TRACE(billboard ? "billboard" : "on its plane");
        Install(96, 160);
        MakeCamera(true);
        // "1" then a wide block of "M": the heavy part must be on the right.
        auto& text = GameObject::Create("Label").AddComponent<TextMesh>();
        text.text = "1MMM";
        text.size = 1.2f;
        text.billboard = billboard;
        // Both passes expect the same reading direction: a billboard turns to the camera, and that
        // turn must not mirror the glyphs. Mirrored text would put the three heavy letters on the
        // left and move the centroid with them.
        const glm::vec2 centre = Centroid(Frame());
        ASSERT_GE(centre.x, 0.0f) << "no text drawn";
        // The middle column is 48. Asking for more than 49 demands a real shift to the right, so
        // text that is merely balanced about the middle does not pass on rounding.
        EXPECT_GT(centre.x, 49.0f);
        TearDown();
    }
}

TEST_F(SceneRendering, AWindowOfAnotherShapeLetterboxesTheGame) {
    RenderSystem& rs = Install(1000, 1000, 540, 960);
    // The game area: 9:16 of the full height, centred.
    const GameArea& area = rs.gameArea();
    // The height is the limit: 1000 * 540 / 960 = 562.5, rounded up to 563. That leaves 437
    // columns for the bars, and half of it, 218.5, is cut to 218 for the left one.
    EXPECT_EQ(area.width, 563);
    EXPECT_EQ(area.height, 1000);
    EXPECT_EQ(area.x, 218);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(Screen::width(), 563);
    EXPECT_EQ(Screen::height(), 1000);

    MakeCamera(true, {0, 0, -10}, {1, 0, 0, 1});
    // A screen layer covering "everything" is still kept inside the game area.
    rs.AddScreenLayer([](ScreenPainter& p) {
        p.Quad(-100, 900, p.width() + 200, 50, {0, 1, 0, 1});
    });
    const Image img = Frame();
    ASSERT_EQ(img.width, 1000);
    for (int y : {0, 500, 999}) {
        SCOPED_TRACE(y);
        // The game area covers columns 218 to 780, since 218 + 563 = 781. Columns 217 and 781 are
        // therefore the bar pixels next to it, while 219 and 779 lie one pixel inside its borders.
        // The red of the camera's clear colour tells the game area from the black bars.
        EXPECT_EQ(img.At(5, y), glm::u8vec4(0, 0, 0, 255)) << "left bar";
        EXPECT_EQ(img.At(217, y), glm::u8vec4(0, 0, 0, 255)) << "left bar edge";
        EXPECT_EQ(img.At(994, y), glm::u8vec4(0, 0, 0, 255)) << "right bar";
        EXPECT_EQ(img.At(781, y), glm::u8vec4(0, 0, 0, 255)) << "right bar edge";
        EXPECT_EQ(img.At(219, y).r, 255) << "game area";
        EXPECT_EQ(img.At(779, y).r, 255) << "game area";
    }
    EXPECT_EQ(img.At(500, 920), glm::u8vec4(0, 255, 0, 255)) << "the layer, inside";
    EXPECT_EQ(img.At(100, 920), glm::u8vec4(0, 0, 0, 255)) << "the layer, cut at the bar";

    // A landscape window gets bars above and below.
    rs.SetOutput(0, 0, nullptr);
    rs.SetReferenceResolution(540, 960);
    // Fit is called directly here, so no frame is drawn. At 1920 x 1080 the height is the limit
    // and the width is 1080 * 540 / 960 = 607.5, rounded to 608.
    const GameArea wide = GameArea::Fit(1920, 1080, 540, 960);
    EXPECT_EQ(wide.height, 1080);
    EXPECT_EQ(wide.width, 608);
    // Here the width is the limit: 600 * 960 / 540 = 1066.7 gives a height of 1067, and the 933
    // rows left over put the area at y = 466, half of them rounded down.
    const GameArea flat = GameArea::Fit(600, 2000, 540, 960);
    EXPECT_EQ(flat.width, 600);
    EXPECT_EQ(flat.height, 1067);
    EXPECT_EQ(flat.y, 466);
}

TEST_F(SceneRendering, AFrameWithNothingToDrawIsBlack) {
    Install(96, 160);
    // Something to see, but no camera to see it.
    MakeCube(meshes::Cube(), materials::Unlit({1, 1, 1, 1}), {0, 0, 0});
    const Image img = Frame();
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        // The OR of the three channels is 0 only if each of them is 0; alpha is left out. ASSERT
        // ends the test at the first lit pixel instead of reporting up to 15360 of them.
        ASSERT_EQ(img.pixels[i] | img.pixels[i + 1] | img.pixels[i + 2], 0) << "pixel " << i / 4;
    }
    EXPECT_EQ(RenderSystem::Current()->stats().cameras, 0);
    EXPECT_EQ(RenderSystem::Current()->stats().drawCalls, 0);
}

TEST_F(SceneRendering, RepeatedRenderersBatchIntoOneDrawCall) {
    RenderSystem& rs = Install(96, 160);
    Camera& cam = MakeCamera(true, {0, 0, -20});
    // The grid reaches 5.4 + 0.4 = 5.8 units from the middle each way. With 12 as half the view's
    // height, a 96 x 160 frame shows 12 * 96 / 160 = 7.2 units to each side, so all hundred cubes
    // are in view and the counts below are exact.
    cam.orthographicSize = 12;
    const MeshPtr cube = meshes::Cube();
    const MaterialPtr shared = materials::Lit({0.8f, 0.8f, 0.8f, 1});
    std::vector<MeshRenderer*> cubes;
    for (int i = 0; i < 100; ++i) {
        // The index gives ten columns and ten rows: cube 37 is in column 7 and row 3, at x = 3.0
        // and y = -1.8. With 1.2 between centres and a size of 0.8, the cubes do not touch.
        cubes.push_back(
            &MakeCube(cube, shared, {(i % 10) * 1.2f - 5.4f, (i / 10) * 1.2f - 5.4f, 0}, 0.8f));
        // Per-renderer colours travel as instance data.
        cubes.back()->setColor({i / 100.0f, 1, 1, 1});
        cubes.back()->setEmission({0, 0, i / 200.0f, 1});
    }
    Frame();
    // One call carries 100 instances because they share mesh and material, although their colours
    // and emissions differ. A cube has 12 triangles, hence 1200.
    EXPECT_EQ(rs.stats().drawCalls, 1);
    EXPECT_EQ(rs.stats().instances, 100);
    EXPECT_EQ(rs.stats().triangles, 1200);
    EXPECT_EQ(rs.stats().submitted, 100);
    EXPECT_EQ(rs.stats().cameras, 1);

    // A renderer with its own copy of the material leaves the batch.
    cubes[7]->material().SetColor("_Color", {1, 0, 0, 1});
    // Asking for material() gave this renderer its private copy, and the red went into that copy.
    // The pointer and the unchanged grey of the shared material show that the other 99 cubes are
    // unaffected.
    EXPECT_TRUE(cubes[7]->hasOwnMaterial());
    EXPECT_NE(cubes[7]->renderMaterial(), shared.get());
    EXPECT_EQ(shared->GetColor("_Color"), glm::vec4(0.8f, 0.8f, 0.8f, 1)) << "shared untouched";
    Frame();
    // The 99 cubes still on the shared material make one call and cube 7 makes the other, so the
    // instance count stays at 100.
    EXPECT_EQ(rs.stats().drawCalls, 2);
    EXPECT_EQ(rs.stats().instances, 100);

    // Going back to the shared material drops the copy.
    cubes[7]->setSharedMaterial(shared);
    EXPECT_FALSE(cubes[7]->hasOwnMaterial());
    Frame();
    EXPECT_EQ(rs.stats().drawCalls, 1);
}

TEST_F(SceneRendering, OnlyActiveEnabledRenderersOnVisibleLayersInViewAreDrawn) {
    RenderSystem& rs = Install(96, 160);
    Camera& cam = MakeCamera(true);
    const MeshPtr cube = meshes::Cube();
    const MaterialPtr mat = materials::Unlit({1, 1, 1, 1});
    MeshRenderer& seen = MakeCube(cube, mat, {0, 0, 0});
    MeshRenderer& onUiLayer = MakeCube(cube, mat, {0, 1, 0});
    onUiLayer.gameObject().setLayer(5);
    MeshRenderer& disabled = MakeCube(cube, mat, {0, -1, 0});
    disabled.setEnabled(false);
    MeshRenderer& inactive = MakeCube(cube, mat, {1, 0, 0});
    inactive.gameObject().SetActive(false);
    MakeCube(cube, mat, {100, 0, 0});  // far outside the view
    MakeCube(cube, mat, {0, 0, -20});  // behind the camera

    // Clears bit 5 alone, which hides the layer of the second cube and leaves the other layers
    // visible.
    cam.cullingMask = ~(1 << 5);
    Frame();
    // Of six cubes, the disabled and the inactive one are not counted at all, and the layer mask
    // turns one away as culled. The remaining three are submitted, but one is far to the side and
    // one is behind the camera, so a single instance is drawn. Being out of view therefore does
    // not add to the culled count.
    EXPECT_EQ(rs.stats().instances, 1);
    EXPECT_EQ(rs.stats().culled, 1) << "the layer mask";
    EXPECT_EQ(rs.stats().submitted, 3);

    cam.cullingMask = ~0;
    disabled.setEnabled(true);
    inactive.gameObject().SetActive(true);
    Frame();
    // With each layer visible and both switched-off cubes back, the four near the origin are
    // drawn; the two outside the view still are not.
    EXPECT_EQ(rs.stats().instances, 4);

    Destroy(seen.gameObject());
    // The engine takes a step between Destroy and the next frame, so the test asks nothing about a
    // frame drawn before that step.
    engine->Step();
    Frame();
    EXPECT_EQ(rs.stats().instances, 3);
}

TEST_F(SceneRendering, CamerasDrawInDepthOrder) {
    Install(96, 160);
    // The camera that must draw last is created first, so creation order alone would give the
    // wrong picture; only sorting by depth, -1 before 5, gives the expected one.
    Camera& front = MakeCamera(true, {0, 0, -10}, {0, 0, 1, 1});
    front.depth = 5;
    // A camera's rect measures y from the bottom, whereas image rows count from the top. The lower
    // half is thus rows 80 to 159, where row 140 lies, and row 20 is left to the other camera.
    front.rect = {0, 0, 1, 0.5f};  // the bottom half
    Camera& back = MakeCamera(true, {0, 0, -10}, {1, 0, 0, 1});
    back.depth = -1;
    const Image img = Frame();
    EXPECT_EQ(img.At(48, 20), glm::u8vec4(255, 0, 0, 255)) << "top: only the back camera";
    EXPECT_EQ(img.At(48, 140), glm::u8vec4(0, 0, 255, 255)) << "bottom: the front one, last";
    EXPECT_EQ(RenderSystem::Current()->stats().cameras, 2);
}

// An effect that counts its calls and writes nothing to its destination. Tests that use it can
// rely on the count, but not on the pixels of the frame.
class CountingEffect final : public ImageEffect {
  public:
    std::string_view Name() const override { return "Counting"; }
    void OnRenderImage(ImageEffectContext&, const RenderTarget&, RenderTarget*) override { ++runs; }
    int runs = 0;
};

TEST_F(SceneRendering, ImageEffectsRunWhileTheirComponentAndTheEffectAreEnabled) {
    Install(96, 160);
    Camera& cam = MakeCamera(true);
    // Two effects of the same type may sit on one camera object; looking the type up returns the
    // one added first.
    CountingEffect& first = AddImageEffect<CountingEffect>(cam.gameObject());
    CountingEffect& second = AddImageEffect<CountingEffect>(cam.gameObject());
    EXPECT_EQ(GetImageEffect<CountingEffect>(cam.gameObject()), &first);
    Frame();
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(second.runs, 1);

    // There are two switches, the effect's own flag and the enabled state of the component holding
    // it, and either one off is enough to skip the effect. This part turns off the first effect's
    // flag, so only the second count moves.
    first.enabled = false;
    Frame();
    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(second.runs, 2);

    std::vector<CameraImageEffect*> components;
    cam.gameObject().GetComponents(components);
    ASSERT_EQ(components.size(), 2u);
    first.enabled = true;
    // Each AddImageEffect call made a component of its own, listed in the order of adding, so
    // index 1 holds the second effect. Its flag is still on, which leaves the component's state as
    // the only reason it is skipped.
    components[1]->setEnabled(false);
    Frame();
    EXPECT_EQ(first.runs, 2);
    EXPECT_EQ(second.runs, 2);
}

TEST_F(SceneRendering, HdrCameraWithBloomGlowsAroundBrightText) {
    Install(96, 160);
    Camera& cam = MakeCamera(true);
    auto& text = GameObject::Create("Title").AddComponent<TextMesh>();
    text.text = "I";
    text.size = 3;
    text.color = {4, 4, 4, 1};
    // The reference picture has to be taken first, while the camera has neither HDR nor bloom. The
    // text's colour of 4 is far above full brightness, which gives the bloom something to spread
    // once HDR is allowed.
    const Image plain = Frame();
    cam.allowHDR = true;
    AddImageEffect<FastBloom>(cam.gameObject());
    const Image glowing = Frame();
    // Beside the stroke: dark without bloom, lit with it.
    const glm::vec2 c = Centroid(plain);
    // The position comes from the plain picture and is used for both, so the same pixel is
    // compared. It lies 12 columns right of the stroke's centre; the gap between the limits 10 and
    // 20 keeps a faint background from counting as glow.
    const int x = static_cast<int>(c.x) + 12;
    const int y = static_cast<int>(c.y);
    EXPECT_LT(plain.At(x, y).r, 10);
    EXPECT_GT(glowing.At(x, y).r, 20);
}

TEST(SceneRenderingWithoutGl, TheNullRendererCostsNothingAndReadsNothing) {
    testing_support::TestEngine test;
    RenderSystem& rs = InstallRender(test.engine());
    EXPECT_TRUE(rs.isNull());
    GameObject::Create("Camera").AddComponent<Camera>();
    auto& r = GameObject::Create("Cube").AddComponent<MeshRenderer>();
    r.setMesh(meshes::Cube());
    r.setSharedMaterial(materials::Lit());
    // The scene holds a camera and a complete cube, so the zero counts come from the null renderer
    // and not from an empty scene.
    test.Step(3);
    EXPECT_FALSE(rs.drewLastFrame());
    EXPECT_EQ(rs.stats().submitted, 0);
    Image img;
    EXPECT_FALSE(rs.ReadFrame(img));
}

TEST(MeshRendererBounds, FollowTheTransform) {
    testing_support::TestEngine test;
    GameObject& go = GameObject::Create("Box");
    auto& r = go.AddComponent<MeshRenderer>();
    r.setMesh(meshes::Box({2, 1, 4}));
    go.transform().setPosition({10, 0, 0});
    go.transform().setLocalScale({1, 2, 1});
    // Half the box is 1, 0.5 and 2 units. Scaling y by 2 makes its half 1, and the position adds
    // 10 to x, so x starts at 9, y ends at 1 and z ends at 2.
    Bounds b = r.bounds();
    EXPECT_NEAR(b.min.x, 9, 1e-5);
    EXPECT_NEAR(b.max.y, 1, 1e-5);
    EXPECT_NEAR(b.max.z, 2, 1e-5);
    // A quarter turn about y swaps the x and z extents.
    go.transform().setEulerAngles({0, 90, 0});
    b = r.bounds();
    EXPECT_NEAR(b.Size().x, 4, 1e-4);
    EXPECT_NEAR(b.Size().z, 2, 1e-4);
    EXPECT_NEAR(b.Center().x, 10, 1e-4);
}

TEST(ParticleSystemComponent, PlaysOnAwakeFollowsItsObjectAndUsesScaledTime) {
    testing_support::TestEngine test;
    GameObject& go = GameObject::Create("Sparks");
    go.transform().setPosition({3, 4, 5});
    auto& ps = go.AddComponent<ParticleSystemComponent>(64, 7);
    ParticleSystem& sys = ps.system();
    // With no steady emission and a single burst of 20 at time 0, the count is known exactly. A
    // start speed of 0 keeps the particles where they were emitted, so the position can be
    // compared without a tolerance.
    sys.looping = false;
    sys.duration = 1;
    sys.rateOverTime = 0;
    sys.bursts = {{0, 20}};
    sys.startSpeed = 0;
    sys.startLifetime = 0.5f;
    ps.Play();  // again, after configuring: bursts are sorted when playing starts
    EXPECT_TRUE(ps.isPlaying());
    test.Step();
    ASSERT_EQ(ps.particleCount(), 20);
    EXPECT_EQ(sys.GetParticle(0).position, glm::vec3(3, 4, 5)) << "emitted at the object";

    // Frozen time freezes the particles.
    Time::setTimeScale(0);
    const float before = sys.Time();
    test.Step(10);
    EXPECT_EQ(sys.Time(), before);
    // The time scale is set on Time itself, not on the particle system. It must go back to 1 here,
    // or the steps below would not age the particles.
    Time::setTimeScale(1);

    // A non-looping system stays alive until its last particle dies, then stops playing.
    test.StepSeconds(0.6f);
    // After 0.6 s the particles are past their lifetime of 0.5 s, but the duration of 1 s is not
    // over. The next 0.5 s carries the system past that as well, and only then does it stop.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying()) << "still within its duration";
    test.StepSeconds(0.5f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystemComponent, DeactivatingClearsAndReactivatingPlaysAgain) {
    testing_support::TestEngine test;
    GameObject& go = GameObject::Create("Aura");
    auto& ps = go.AddComponent<ParticleSystemComponent>();
    ps.system().rateOverTime = 100;
    test.Step(10);
    EXPECT_GT(ps.particleCount(), 0);
    go.SetActive(false);
    // Read straight after SetActive, with no step between: the clearing and the restart happen
    // within the call itself.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    go.SetActive(true);
    EXPECT_TRUE(ps.isPlaying());

    ps.playOnAwake = false;
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_FALSE(ps.isPlaying());
    // Simulate from where the object is now, as if it had run for a while.
    go.transform().setPosition({0, 10, 0});
    // The system is not playing at this point, and Simulate still runs it. At 100 particles a
    // second, half a second emits about 50, so more than 20 leaves a wide margin. The new position
    // must be picked up without an engine step.
    ps.Simulate(0.5f, true);
    EXPECT_GT(ps.particleCount(), 20);
    EXPECT_NEAR(ps.system().position.y, 10, 1e-6);
}

TEST(TrailRenderer, PieceMatrixPlacesTheFourCornersExactly) {
    const glm::vec3 a(1, 2, 3), sa(0, 0.5f, 0), b(4, 2, 7), sb(0.2f, 0.1f, 0);
    const glm::mat4 m = TrailRenderer::PieceMatrix(a, sa, b, sb);
    const Mesh& piece = TrailRenderer::PieceMesh();
    // The two ends differ in width and direction, and these four points do not lie in one plane. A
    // matrix that keeps w at 1 can reach all of them only if the corners of the shared piece mesh
    // are not flat either. Corners 0 and 1 belong to the first point, 2 and 3 to the second.
    const glm::vec3 expected[4] = {a - sa, a + sa, b - sb, b + sb};
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 p = m * glm::vec4(piece.positions[static_cast<std::size_t>(i)], 1.0f);
        EXPECT_NEAR(glm::distance(glm::vec3(p), expected[i]), 0.0f, 1e-5f) << i;
        EXPECT_FLOAT_EQ(p.w, 1.0f);
    }
}

TEST(TrailRenderer, DropsPointsAsItMovesAndForgetsOldOnes) {
    testing_support::TestEngine test(0.1f);
    GameObject& go = GameObject::Create("Craft");
    auto& trail = go.AddComponent<TrailRenderer>(8);
    // Steps last 0.1 s, so ages fall near multiples of 0.1. A limit of 0.45 lies between two of
    // them, and rounding cannot decide whether a point lives.
    trail.time = 0.45f;
    trail.minVertexDistance = 0.5f;
    test.Step();
    EXPECT_EQ(trail.positionCount(), 1);
    go.transform().setPosition({0, 0, 0.2f});
    test.Step();
    EXPECT_EQ(trail.positionCount(), 1) << "closer than minVertexDistance";
    for (int i = 1; i <= 3; ++i) {
        go.transform().setPosition({0, 0, static_cast<float>(i)});
        test.Step();
    }
    // One point from the start and one for each of the three moves. The oldest is 0.4 s old here,
    // just inside the limit. Index 0 is the oldest point and the last index the newest.
    EXPECT_EQ(trail.positionCount(), 4);
    EXPECT_EQ(trail.GetPosition(3), Vector3(0, 0, 3));
    // Standing still, the trail drains: the first point goes 0.5 s after it was dropped.
    test.Step(2);
    EXPECT_EQ(trail.positionCount(), 3);
    test.Step(3);
    // The newest point is 0.5 s old by now and past the limit too, yet it stays because the object
    // still stands on it.
    EXPECT_EQ(trail.positionCount(), 1) << "only the point under the object";
    EXPECT_EQ(trail.GetPosition(0), Vector3(0, 0, 3));

    // The ring keeps the newest points when it is full.
    trail.time = 100;
    // Every move is longer than minVertexDistance, the first being 7 units from z = 3 to z = 10,
    // so each step drops a point. The ring of 8 ends up with x = 12 to 19, the newest at index 7.
    for (int i = 0; i < 20; ++i) {
        go.transform().setPosition({static_cast<float>(i), 0, 10});
        test.Step();
    }
    EXPECT_EQ(trail.positionCount(), 8);
    EXPECT_EQ(trail.GetPosition(7), Vector3(19, 0, 10));
    // A pooled craft coming back starts a fresh trail.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST(TrailRenderer, SubmitsOnePieceBetweenEachPairOfPointsFacingTheCamera) {
    testing_support::TestEngine test(0.1f);
    GameObject& go = GameObject::Create("Craft");
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.time = 10;
    trail.startWidth = 1;
    trail.endWidth = 1;
    for (int i = 0; i < 4; ++i) {
        go.transform().setPosition({0, 0, static_cast<float>(i)});
        test.Step();
    }
    CameraDrawList list;
    CameraFrame camera;
    camera.SetViewProjection(glm::mat4(1.0f));
    camera.position = {0, 10, 0};  // above: the ribbon lies flat, across x
    trail.Submit(list, camera);
    // Four points make three pieces, listed from the oldest point to the newest.
    ASSERT_EQ(list.Items().size(), 3u);
    const glm::mat4& m = list.Items()[0].model;
    // The motion is along z and the camera is above, so the width must run along x. The matrix's
    // second column is half of that width, 0.5; its sign does not matter, hence the absolute
    // value. The last column is the piece's starting point.
    EXPECT_NEAR(std::abs(m[1].x), 0.5f, 1e-5f) << "half the width, across the motion";
    EXPECT_NEAR(m[1].y, 0.0f, 1e-5f);
    EXPECT_EQ(glm::vec3(m[3]), glm::vec3(0, 0, 0));
    // The head colour is opaque, the tail fades.
    EXPECT_GT(list.Items()[2].color.a, list.Items()[0].color.a);
}

}  // namespace
}  // namespace engine
