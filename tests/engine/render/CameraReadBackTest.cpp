#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Bloom.h"
#include "engine/render/CameraImageEffect.h"
#include "tests/engine/render/SceneFixture.h"

namespace engine {
namespace {

using test::SceneFixture;

class CameraReadBack : public SceneFixture {};

int LitPixels(const Image& img) {
    int lit = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const auto p = img.At(x, y);
            lit += (p.r | p.g | p.b) != 0 ? 1 : 0;
        }
    }
    return lit;
}

// The picture is the camera's own, of the Screen's size, drawn now: not the last frame,
// not the bars around the game area, and not what another camera draws.
TEST_F(CameraReadBack, DrawsTheCameraAloneAtTheScreensSizeWhenAsked) {
    RenderSystem& rs = Install(120, 160, 96, 160);  // bars left and right
    Camera& cam = MakeCamera(true);
    MakeCube(meshes::Cube(), materials::Unlit({1, 0, 0, 1}), {0, 0, 0}, 2);
    rs.renderingEnabled = false;  // no frame drawn at all
    engine->Step();
    Image img;
    ASSERT_TRUE(rs.RenderCameraToImage(cam, img));
    EXPECT_EQ(img.width, Screen::width());
    EXPECT_EQ(img.height, Screen::height());
    EXPECT_EQ(img.width, 96);
    const glm::vec2 c = Centroid(img);
    EXPECT_NEAR(c.x, 48, 2);
    EXPECT_NEAR(c.y, 80, 2);
    EXPECT_EQ(img.At(48, 80).r, 255);
    EXPECT_FALSE(rs.drewLastFrame());

    // Moved, the cube is where it is now.
    cam.gameObject().transform().setPosition({2, 0, -10});
    ASSERT_TRUE(rs.RenderCameraToImage(cam, img));
    EXPECT_LT(Centroid(img).x, 40);
}

TEST_F(CameraReadBack, AnEmptyBlackViewReadsAllBlackAndAColouredClearDoesNot) {
    RenderSystem& rs = Install(96, 160);
    Camera& cam = MakeCamera(true);
    Image img;
    ASSERT_TRUE(rs.RenderCameraToImage(cam, img));
    EXPECT_EQ(LitPixels(img), 0);
    cam.backgroundColor = {0, 0, 1.0f / 255.0f, 1};
    ASSERT_TRUE(rs.RenderCameraToImage(cam, img));
    EXPECT_EQ(LitPixels(img), 96 * 160);
    // A camera that sees nothing of a lit cube reads black too.
    cam.backgroundColor = {0, 0, 0, 1};
    MakeCube(meshes::Cube(), materials::Unlit({1, 1, 1, 1}), {0, 0, 0}, 2);
    ASSERT_TRUE(rs.RenderCameraToImage(cam, img));
    EXPECT_GT(LitPixels(img), 0);
    cam.cullingMask = 0;
    ASSERT_TRUE(rs.RenderCameraToImage(cam, img));
    EXPECT_EQ(LitPixels(img), 0);
}

// HDR and the image effects are part of what the camera shows, and the frame being
// drawn keeps its own counts.
TEST_F(CameraReadBack, RunsTheCamerasHdrAndEffectsAndLeavesTheFramesStatsAlone) {
    RenderSystem& rs = Install(96, 160);
    Camera& cam = MakeCamera(true);
    MakeCube(meshes::Cube(), materials::Unlit({4, 4, 4, 1}), {0, 0, 0}, 0.5f);
    Image plain;
    ASSERT_TRUE(rs.RenderCameraToImage(cam, plain));
    cam.allowHDR = true;
    AddImageEffect<FastBloom>(cam.gameObject());
    Frame();
    const RenderFrameStats before = rs.stats();
    Image glowing;
    ASSERT_TRUE(rs.RenderCameraToImage(cam, glowing));
    EXPECT_GT(LitPixels(glowing), LitPixels(plain));
    EXPECT_EQ(rs.stats().drawCalls, before.drawCalls);
    EXPECT_EQ(rs.stats().submitted, before.submitted);
    // And the next frame still draws.
    EXPECT_EQ(LitPixels(Frame()), LitPixels(glowing));
}

TEST(CameraReadBackWithoutGl, TheNullRendererHasNoPicture) {
    testing_support::TestEngine test;
    RenderSystem& rs = InstallRender(test.engine());
    Camera& cam = GameObject::Create("Camera").AddComponent<Camera>();
    Image img;
    img.Resize(2, 2);
    EXPECT_FALSE(rs.RenderCameraToImage(cam, img));
    EXPECT_EQ(img.width, 2);
}

}  // namespace
}  // namespace engine
