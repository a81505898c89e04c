#include "src/quality/QualityAutoConfigurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "src/quality/FpsCounter.h"
#include "src/scenes/QualityTemplates.h"
#include "tests/src/quality/QualityFixture.h"

using namespace tessvane::quality;
using tessvane::quality::testing::QualityTest;

namespace {

class AutoConfiguration : public QualityTest {
  protected:
    QualityAutoConfigurer& Start(QualityConfigurer& configurer) {
        auto* autoConfigurer = engine::InstantiateAs<QualityAutoConfigurer>(
            tessvane::scenes::QualityAutoConfigurerTemplate());
        EXPECT_NE(autoConfigurer, nullptr);
        autoConfigurer->StartConfiguring(&configurer);
        return *autoConfigurer;
    }
    // Steps frames of `frameSeconds` until the configurer's object is gone (or `limit`
    // seconds of real time); the game time that took.
    float RunUntilGone(const engine::Ref<QualityAutoConfigurer>& configurer, float frameSeconds,
                       float limit = 60) {
        const float start = engine::Time::time();
        for (float real = 0; configurer && real < limit; real += frameSeconds)
            t->StepDelta(frameSeconds);
        return engine::Time::time() - start;
    }
};

TEST_F(AutoConfiguration, SettlesOnTheTierTheFrameRateEarnsAndSavesIt) {
    struct Case {
        float fps;
        int saved;
        // As seen on the last frame before the decisive reading, which comes on the frame
        // it goes.
        int lowReadings, highReadings;
        bool triedHighest;
        float minSeconds, maxSeconds;  // game time until it has gone
    };
    const Case cases[] = {
        // Ten low readings in the frames right after the 5 s.
        {30, 0, 9, 0, false, 5.0f, 5.5f},
        // Two readings of five each.
        {20, 0, 5, 0, false, 5.0f, 5.2f},
        // Nothing to read: Medium stays and is saved when the 25 s are over.
        {50, 1, 0, 0, false, 25.0f, 25.1f},
        // Ten high readings, then the next one finishes; High is never applied.
        {60, 1, 0, 10, true, 5.0f, 5.5f},
        {120, 1, 0, 10, true, 5.0f, 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps");
        persistence->SetGraphicsQuality(-1);
        engine::Camera& camera = MakeCamera();
        QualityConfigurer& configurer = MakeConfigurer(camera);
        product->events.clear();
        QualityAutoConfigurer& started = Start(configurer);
        EXPECT_EQ(configurer.AppliedTier(), QualityTiers::Medium) << "it starts at Medium";
        EXPECT_EQ(persistence->Settings().GraphicsQuality, -1) << "saved only at the end";
        engine::Ref<QualityAutoConfigurer> ref = &started;
        int lows = 0, highs = 0;
        bool tried = false;
        // Read what it saw on the last frame it was there.
        const float start = engine::Time::time();
        while (ref && engine::Time::time() - start < 60) {
            lows = ref->LowFramerateCount();
            highs = ref->HighFramerateCount();
            tried = ref->TriedHighestQuality();
            t->StepDelta(1.0f / c.fps);
        }
        const float took = engine::Time::time() - start;
        ASSERT_FALSE(ref) << "still configuring after a minute";
        EXPECT_EQ(persistence->Settings().GraphicsQuality, c.saved);
        EXPECT_EQ(lows, c.lowReadings);
        EXPECT_EQ(highs, c.highReadings);
        EXPECT_EQ(tried, c.triedHighest);
        EXPECT_GE(took, c.minSeconds);
        EXPECT_LE(took, c.maxSeconds);
        const std::vector<std::string> applied =
            c.saved == 0 ? std::vector<std::string>{"1/auto_configured", "0/auto_configured"}
                         : std::vector<std::string>{"1/auto_configured"};
        EXPECT_EQ(QualityEvents(), applied);
        EXPECT_EQ(configurer.AppliedTier(),
                  c.saved == 0 ? QualityTiers::Low : QualityTiers::Medium);
        engine::Destroy(camera.gameObject());
        engine::Destroy(configurer.gameObject());
        t->Step();
    }
}

// The fixed step a headless run and a bot's window take is 60 fps: they never step down.
TEST_F(AutoConfiguration, TheFixedHeadlessStepKeepsMedium) {
    engine::Camera& camera = MakeCamera();
    QualityConfigurer& configurer = MakeConfigurer(camera);
    engine::Ref<QualityAutoConfigurer> ref = &Start(configurer);
    for (int i = 0; i < 60 * 30 && ref; ++i)
        t->Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(persistence->Settings().GraphicsQuality, 1);
    EXPECT_EQ(configurer.AppliedTier(), QualityTiers::Medium);
}

// Slow motion stretches game time, not the device's frames: a 30 fps device in slow
// motion is still slow, and its measurement waits for 5 s of game time.
TEST_F(AutoConfiguration, SlowMotionDoesNotReadAsAFastDevice) {
    engine::Camera& camera = MakeCamera();
    QualityConfigurer& configurer = MakeConfigurer(camera);
    engine::Ref<QualityAutoConfigurer> ref = &Start(configurer);
    engine::Time::setTimeScale(0.1f);
    const float took = RunUntilGone(ref, 1.0f / 30, 120);
    engine::Time::setTimeScale(1);
    EXPECT_FALSE(ref);
    EXPECT_GE(took, 5.0f);
    EXPECT_EQ(persistence->Settings().GraphicsQuality, 0);
    EXPECT_EQ(configurer.AppliedTier(), QualityTiers::Low);
}

TEST(FramesPerSecond, CountsRealFramesOverTheLastThirdOfASecond) {
    struct Case {
        float delta;
        float timeScale;
        int expected;
    };
    const Case cases[] = {{1.0f / 60, 1, 60},
                          {1.0f / 30, 1, 30},
                          {1.0f / 60, 0.1f, 60},
                          {0.05f, 1, 20},
                          {0.5f, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        testing_support::TestEngine t(c.delta);
        engine::InstallStandardSystems(t.engine());
        engine::Time::setTimeScale(c.timeScale);
        auto& counter = engine::GameObject::Create("Fps").AddComponent<FpsCounter>();
        auto& label = counter.gameObject().AddComponent<engine::ui::Text>();
        t.StepSeconds(1.0f);
        engine::Time::setTimeScale(1);
        // Truncated: a count that ran a frame long reads one less.
        EXPECT_GE(counter.FramesPerSecond, c.expected - 1);
        EXPECT_LE(counter.FramesPerSecond, c.expected);
        EXPECT_EQ(label.text, std::to_string(counter.FramesPerSecond));
    }
}

TEST(FramesPerSecond, FramesThatTookNoTimeAreNotFrames) {
    testing_support::TestEngine t(1.0f / 30);
    engine::InstallStandardSystems(t.engine());
    auto& counter = engine::GameObject::Create("Fps").AddComponent<FpsCounter>();
    for (int i = 0; i < 30; ++i) {
        t.StepDelta(1.0f / 30);
        t.StepDelta(0);  // out of focus
    }
    EXPECT_GE(counter.FramesPerSecond, 29);
    EXPECT_LE(counter.FramesPerSecond, 30);
}

}  // namespace
