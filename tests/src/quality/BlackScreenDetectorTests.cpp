#include "src/quality/BlackScreenDetector.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/support/TestEngine.h"

using tessvane::quality::BlackScreenDetector;

namespace {

// A w x h picture, all black but for `lit` pixels of the rows the check reads, in the
// order it reads them (row 2 from the bottom first), and every pixel of the rows it skips.
engine::Image Picture(int w, int h, int lit, glm::u8vec4 colour = {255, 255, 255, 255}) {
    engine::Image img;
    img.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Set(x, y, {0, 0, 0, 255});
    // Rows from the bottom: 1, 3, 5, ... are never read.
    for (int fromBottom = 1; fromBottom < h; fromBottom += 2)
        for (int x = 0; x < w; ++x)
            img.Set(x, h - 1 - fromBottom, colour);
    for (int i = 0; i < lit; ++i) {
        const int row = (2 * (i / w + 1)) % h;
        img.Set(i % w, h - 1 - row, colour);
    }
    return img;
}

TEST(BlackScreen, CountsEveryOtherRowAndTheThresholdIsInclusive) {
    struct Case {
        const char* name;
        int w, h, lit;
        bool black;
    };
    const Case cases[] = {
        // 10 x 20: rows 2, 4, ..., 20 (= row 0) read, 100 pixels.
        {"nothing lit", 10, 20, 0, true},
        {"exactly 85 % black", 10, 20, 15, true},
        {"one pixel more lit", 10, 20, 16, false},
        {"all lit", 10, 20, 100, false},
        // Odd height: rows 2, 4, ..., 20 of 21, 100 pixels; no wrap.
        {"odd height, 85 %", 10, 21, 15, true},
        {"odd height, 84 %", 10, 21, 16, false},
        {"one row", 7, 2, 1, true},
        {"one row, two lit", 7, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BlackScreenDetector::IsBlack(Picture(c.w, c.h, c.lit)), c.black);
    }
}

TEST(BlackScreen, ABlackPixelHasNoChannelLitAndAlphaDoesNotCount) {
    for (glm::u8vec4 colour :
         {glm::u8vec4(1, 0, 0, 255), glm::u8vec4(0, 1, 0, 255), glm::u8vec4(0, 0, 1, 255)}) {
        // 20 % of the pixels carry one channel value of 1.
        EXPECT_FALSE(BlackScreenDetector::IsBlack(Picture(10, 20, 20, colour)));
    }
    EXPECT_TRUE(BlackScreenDetector::IsBlack(Picture(10, 20, 100, {0, 0, 0, 0})));
}

TEST(BlackScreen, APictureWithNothingToReadIsNotBlack) {
    EXPECT_FALSE(BlackScreenDetector::IsBlack(engine::Image{}));
    EXPECT_FALSE(BlackScreenDetector::IsBlack(Picture(10, 1, 0)));
    engine::Image broken;
    broken.width = 10;
    broken.height = 10;  // no pixels behind it
    EXPECT_FALSE(BlackScreenDetector::IsBlack(broken));
}

// Without a GPU there is no picture: never black.
TEST(BlackScreen, TheNullRendererCompletesWithoutAValue) {
    testing_support::TestEngine t;
    engine::InstallRender(t.engine());
    auto& camera = engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
    camera.backgroundColor = {0, 0, 0, 1};
    int values = 0;
    bool completed = false;
    BlackScreenDetector::ScreenIsBlack(camera).Subscribe([&] { ++values; },
                                                         [&] { completed = true; });
    EXPECT_EQ(values, 0);
    EXPECT_TRUE(completed);
}

class BlackScreenOnTheGpu : public engine::test::GlFixture {
  protected:
    void TearDown() override {
        t.reset();
        target.reset();
        engine::Screen::setSize(540, 960);
    }
    engine::Camera& Install() {
        t.emplace();
        auto gl = std::make_unique<engine::GlRenderer>(*context);
        target = gl->CreateRenderTarget(96, 160, engine::RenderTargetFormat::RGBA8, true);
        engine::RenderSystem& rs = engine::InstallRender(t->engine(), std::move(gl));
        rs.SetReferenceResolution(96, 160);
        rs.SetOutput(0, 0, target.get());
        engine::GameObject& go = engine::GameObject::Create("Main Camera");
        go.transform().setPosition({0, 0, -10});
        auto& camera = go.AddComponent<engine::Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 4;
        camera.backgroundColor = {0, 0, 0, 1};
        return camera;
    }
    // Values, then whether it completed.
    std::string Check(engine::Camera& camera) {
        std::string seen;
        BlackScreenDetector::ScreenIsBlack(camera).Subscribe([&] { seen += "black "; },
                                                             [&] { seen += "done"; });
        return seen;
    }
    std::optional<testing_support::TestEngine> t;
    std::unique_ptr<engine::RenderTarget> target;
};

TEST_F(BlackScreenOnTheGpu, JudgesTheFrameTheCameraDrawsNow) {
    engine::Camera& camera = Install();
    EXPECT_EQ(Check(camera), "black done");
    // A cube filling most of the view.
    auto& cube = engine::GameObject::Create("Cube").AddComponent<engine::MeshRenderer>();
    cube.setMesh(engine::meshes::Cube());
    cube.setSharedMaterial(engine::materials::Unlit({0.5f, 0.5f, 0.5f, 1}));
    cube.transform().setLocalScale({8, 8, 1});
    EXPECT_EQ(Check(camera), "done");
    // Dark but not black is not black.
    camera.backgroundColor = {0, 0, 1.0f / 255, 1};
    cube.transform().setLocalScale({0.1f, 0.1f, 1});
    EXPECT_EQ(Check(camera), "done");
    // A small lit cube on black: still almost all black.
    camera.backgroundColor = {0, 0, 0, 1};
    EXPECT_EQ(Check(camera), "black done");
}

}  // namespace
