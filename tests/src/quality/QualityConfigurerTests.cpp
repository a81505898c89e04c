/*
 * Checks how a quality tier becomes camera and bloom settings, from the plain formulas up to the
 * passes the medium bloom draws. The formula tests need no engine; the Configurer tests make a
 * camera and a configurer through the fixture, call SetQuality or PinTier and read back the two
 * blooms, HDR and the reported events. The last test runs FastMobileBloom against a context that
 * records its blits instead of drawing them.
 */
#include "src/quality/QualityConfigurer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/ImageEffect.h"
#include "engine/render/RenderTarget.h"
#include "src/quality/QualityTiers.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/src/quality/QualityFixture.h"

using namespace tessvane::quality;
using tessvane::quality::testing::QualityTest;

namespace {

TEST(QualityLines, RadiusRunsThroughTheTwoDevicesAndIsNotClamped) {
    struct Case {
        float pixels;
        float radius;
    };
    // The line runs through 1002000 pixels at 3 and 3145728 at 1.89, so it falls by about 0.518
    // per million pixels. 1080 x 1920 is 1071600 above the first point: 3 - 0.555 = 2.445. The
    // last two cases lie outside both points and follow the same line.
    const Case cases[] = {
        {1002000, 3.0f},  {1080.0f * 1920, 2.4451f}, {1125.0f * 2436, 2.0998f},
        {3145728, 1.89f}, {2048.0f * 2732, 0.6217f}, {540.0f * 960, 3.2504f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QualityConfigurer::BloomRadiusFor(c.pixels), c.radius, 5e-4f) << c.pixels;
}

TEST(QualityLines, OrthographicSizeIsTenFromNineBySixteenAndGrowsOnNarrowerScreens) {
    struct Case {
        float aspect;
        float size;
    };
    // Below 0.56 the size grows by 8 per unit of aspect: 0.5 gives 10 + 0.06 * 8 = 10.48 and 0.4
    // gives 11.28. Wider screens stay at 10; the same line would give 8.48 at 0.75.
    const Case cases[] = {
        {9.0f / 16, 10.0f}, {0.75f, 10.0f},          {0.56f, 10.0f}, {0.5f, 10.48f},
        {0.46f, 10.8f},     {9.0f / 19.5f, 10.788f}, {0.4f, 11.28f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QualityConfigurer::OrthographicSizeFor(c.aspect), c.size, 2e-3f) << c.aspect;
}

TEST(QualityLines, LineFromPointsIsTheLineThroughBoth) {
    const auto line = QualityConfigurer::LineFromPoints({1, 2}, {3, 6});
    EXPECT_FLOAT_EQ(line(1), 2);
    EXPECT_FLOAT_EQ(line(3), 6);
    EXPECT_FLOAT_EQ(line(2), 4);
    // Left of both points: the line is extended, not held at the first point's value.
    EXPECT_FLOAT_EQ(line(-1), -2);
}

TEST(QualityTierNames, ReadTheCommandLinesWords) {
    EXPECT_EQ(QualityTierNamed("low"), QualityTiers::Low);
    EXPECT_EQ(QualityTierNamed("medium"), QualityTiers::Medium);
    EXPECT_EQ(QualityTierNamed("high"), QualityTiers::High);
    // Names are case-sensitive, and a tier's number is not a name.
    EXPECT_FALSE(QualityTierNamed("High"));
    EXPECT_FALSE(QualityTierNamed("2"));
    EXPECT_FALSE(QualityTierNamed(""));
    // NameOf and QualityTierNamed must stay inverse to each other, so a new tier needs its word in
    // both.
    for (QualityTiers tier : {QualityTiers::Low, QualityTiers::Medium, QualityTiers::High})
        EXPECT_EQ(QualityTierNamed(NameOf(tier)), tier);
}

class Configurer : public QualityTest {};

TEST_F(Configurer, InitializeFitsTheSizeToTheScreenAndChoosesNoTier) {
    // Set before the configurer is made, because its size is fitted then. 1125 / 2436 is about
    // 0.462, which gives 10 + 0.098 * 8, or about 10.78.
    engine::Screen::setSize(1125, 2436);
    engine::Camera& camera = MakeCamera();
    QualityConfigurer& configurer = MakeConfigurer(camera);
    EXPECT_NEAR(camera.orthographicSize, 10.78f, 0.01f);
    EXPECT_FALSE(configurer.AppliedTier());
    // As the scene made it.
    EXPECT_TRUE(camera.allowHDR);
    EXPECT_TRUE(Runs(fast));
    EXPECT_FALSE(Runs(package));
    EXPECT_EQ(configurer.LowQualityBloom(), fast);
    EXPECT_EQ(configurer.HighQualityBloom(), package);
}

TEST_F(Configurer, EachTierSwitchesTheBloomsAndHdrAndReportsWhatThePlayerDidNotChoose) {
    struct Case {
        int tier;
        QualityReferral referral;
        QualityTiers applied;
        bool fastRuns, packageRuns, hdr;
        const char* event;  // empty: none
    };
    // Low runs neither bloom and turns HDR off, Medium runs the fast one and High the package one,
    // both with HDR. A choice from the settings reports nothing. The event carries the number
    // passed in, not the tier applied: -1 is reported as -1 though High is what runs.
    const Case cases[] = {
        {0, QualityReferral::Settings, QualityTiers::Low, false, false, false, ""},
        {0, QualityReferral::HdrDetector, QualityTiers::Low, false, false, false, "0/hdr_forced"},
        {1, QualityReferral::AutoConfigurer, QualityTiers::Medium, true, false, true,
         "1/auto_configured"},
        {1, QualityReferral::Settings, QualityTiers::Medium, true, false, true, ""},
        {2, QualityReferral::Settings, QualityTiers::High, false, true, true, ""},
        // Anything but 0 and 1 is High.
        {7, QualityReferral::Settings, QualityTiers::High, false, true, true, ""},
        {-1, QualityReferral::AutoConfigurer, QualityTiers::High, false, true, true,
         "-1/auto_configured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tier) + " " + std::to_string(static_cast<int>(c.referral)));
        engine::Camera& camera = MakeCamera();
        QualityConfigurer& configurer = MakeConfigurer(camera);
        // From the other end, so every switch has to move.
        configurer.SetQuality(c.applied == QualityTiers::Low ? 2 : 0, QualityReferral::Settings);
        // Drops whatever the setup reported, so only the call under test is compared.
        product->events.clear();
        configurer.SetQuality(c.tier, c.referral);
        EXPECT_EQ(configurer.AppliedTier(), c.applied);
        EXPECT_EQ(Runs(fast), c.fastRuns);
        EXPECT_EQ(Runs(package), c.packageRuns);
        EXPECT_EQ(camera.allowHDR, c.hdr);
        // An empty string starts with its terminating zero, so it becomes an empty list and not a
        // list holding one empty event.
        const std::vector<std::string> expected =
            *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{};
        EXPECT_EQ(QualityEvents(), expected);
        engine::Destroy(camera.gameObject());
        engine::Destroy(configurer.gameObject());
        // The step follows the destruction so that the next case starts with its own camera and
        // configurer.
        t->Step();
    }
}

TEST_F(Configurer, TheHighTierFitsThePackageBloomsRadiusToThePixels) {
    engine::Screen::setSize(1080, 1920);
    engine::Camera& camera = MakeCamera();
    QualityConfigurer& configurer = MakeConfigurer(camera);
    package->radius = 9;
    configurer.SetQuality(1, QualityReferral::Settings);
    // 9 is far from anything the line gives for this screen, so a fit made at Medium would show.
    EXPECT_EQ(package->radius, 9) << "only the high tier fits it";
    configurer.SetQuality(2, QualityReferral::Settings);
    EXPECT_NEAR(package->radius, 2.445f, 1e-3f);
}

TEST_F(Configurer, APinnedTierIsTheOnlyOneApplied) {
    engine::Camera& camera = MakeCamera();
    QualityConfigurer& configurer = MakeConfigurer(camera);
    configurer.PinTier(QualityTiers::High);
    EXPECT_EQ(configurer.AppliedTier(), QualityTiers::High);
    EXPECT_TRUE(Runs(package));
    // Requests for another tier after the pin are ignored, even when they come from the player's
    // settings.
    for (int tier : {0, 1}) {
        configurer.SetQuality(tier, QualityReferral::Settings);
        EXPECT_EQ(configurer.AppliedTier(), QualityTiers::High);
        EXPECT_TRUE(Runs(package));
        EXPECT_FALSE(Runs(fast));
    }
    // A second pin replaces the first; the request for High that follows must then leave HDR and
    // the package bloom off.
    configurer.PinTier(QualityTiers::Low);
    configurer.SetQuality(2, QualityReferral::Settings);
    EXPECT_FALSE(camera.allowHDR);
    EXPECT_FALSE(Runs(package));
}

TEST_F(Configurer, WithoutACameraNothingBreaks) {
    QualityConfigurer& configurer =
        engine::GameObject::Create("QualityConfigurer").AddComponent<QualityConfigurer>();
    // A null camera is allowed: there is nothing to switch, but the tier is still recorded, so the
    // last request, 2, reads back as High.
    configurer.Initialize(nullptr);
    for (int tier : {0, 1, 2})
        configurer.SetQuality(tier, QualityReferral::Settings);
    EXPECT_EQ(configurer.AppliedTier(), QualityTiers::High);
}

// The medium tier's chain, as drawn: which passes at which sizes, and every temporary
// back in the pool within the frame.
class RecordingContext final : public engine::ImageEffectContext {
  public:
    engine::RenderTarget* GetTemporary(int width, int height,
                                       engine::RenderTargetFormat format) override {
        // A new target each time, never a reused one. The list owns it, so the returned pointer
        // stays valid as long as the context does, even when the list grows.
        targets.push_back(engine::RenderTarget::Create(width, height, format, false));
        ++live;
        return targets.back().get();
    }
    // Only the count drops; the target itself is kept.
    void ReleaseTemporary(engine::RenderTarget*) override { --live; }
    void Blit(const engine::RenderTarget*, engine::RenderTarget* destination,
              const engine::Shader& shader, const engine::Material*, bool) override {
        // The pass is found by comparing shader addresses, so BloomPass must hand out the same
        // object each time. A shader that is none of the four is recorded as pass -1 and fails the
        // comparison of steps.
        int pass = -1;
        for (int i = 0; i < 4; ++i) {
            if (&shader == engine::shaders::BloomPass(i).get())
                pass = i;
        }
        // A null destination is the final output and is written as "out".
        steps.push_back("pass " + std::to_string(pass) + " -> " +
                        (destination ? std::to_string(destination->Width()) + "x" +
                                           std::to_string(destination->Height())
                                     : std::string("out")));
    }
    std::vector<std::unique_ptr<engine::RenderTarget>> targets;
    std::vector<std::string> steps;
    // Targets taken and not yet released; it must be back at 0 once the effect returns.
    int live = 0;
};

class FastMobileBloomChain : public engine::test::GlFixture {};

TEST_F(FastMobileBloomChain, BrightPassToAQuarterBlurDownAndUpThenComposite) {
    struct Case {
        int iterations;
        std::vector<std::string> steps;
    };
    // n iterations make n - 1 passes down and as many up. Sizes halve with the fraction dropped,
    // 135 to 67 to 33, and the way up doubles those, 33 to 66 to 132, so it does not return to
    // exactly 135.
    const Case cases[] = {
        {1, {"pass 0 -> 135x240", "pass 3 -> out"}},
        {2, {"pass 0 -> 135x240", "pass 1 -> 67x120", "pass 2 -> 134x240", "pass 3 -> out"}},
        {3,
         {"pass 0 -> 135x240", "pass 1 -> 67x120", "pass 1 -> 33x60", "pass 2 -> 66x120",
          "pass 2 -> 132x240", "pass 3 -> out"}},
    };
    // Creating the source target needs a current GL context.
    context->MakeCurrent();
    const auto source =
        engine::RenderTarget::Create(540, 960, engine::RenderTargetFormat::RGBA8, false);
    ASSERT_TRUE(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        // A fresh effect for each case, so the defaults are read before the iterations are
        // changed.
        FastMobileBloom bloom;
        EXPECT_EQ(bloom.threshold, 0.25f);
        EXPECT_EQ(bloom.intensity, 1.0f);
        EXPECT_EQ(bloom.blurSize, 1.0f);
        bloom.blurIterations = c.iterations;
        RecordingContext recording;
        bloom.OnRenderImage(recording, *source, nullptr);
        EXPECT_EQ(recording.steps, c.steps);
        EXPECT_EQ(recording.live, 0) << "every target taken is given back";
    }
}

}  // namespace
