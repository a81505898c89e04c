/*
 * Drives the settings widget as a player does, by raising its buttons' clicks and stepping the
 * engine, and checks what follows in the saved settings, the applied tier, the volume and the
 * icons. Make builds the widget over a configurer, and Open comes before an icon's button is
 * pressed. BlackFrame adds a real renderer, so that the check for a black picture at the widget's
 * start has pixels to read. Restart stands in for the next launch, after which the systems are
 * installed again and the settings read back.
 */
#include "src/quality/SettingsWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/quality/QualityConfigurer.h"
#include "src/scenes/ProceduralSprites.h"
#include "src/scenes/QualityTemplates.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/src/quality/QualityFixture.h"

using namespace tessvane;
using quality::QualityTiers;
using quality::SettingsWidget;
using quality::testing::QualityTest;

namespace {

// Degrees of turn from one rotation to the other.
float Turned(const engine::Quaternion& a, const engine::Quaternion& b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. Rounding can push it just above 1, where acos gives NaN, hence the min. A dot of 1
    // gives 0 degrees and a dot of 0 gives 180, the largest answer possible.
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

class Settings : public QualityTest {
  protected:
    void SetUp() override {
        QualityTest::SetUp();
        // The listener's volume is static, so it is set to full on both sides of a test: one that
        // mutes must not silence the next.
        engine::AudioListener::SetVolume(1);
    }
    void TearDown() override {
        engine::AudioListener::SetVolume(1);
        QualityTest::TearDown();
    }
    // The widget as the loader makes it: under a canvas, given the configurer, then started.
    SettingsWidget& Make(quality::QualityConfigurer& configurer) {
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        SettingsWidget* widget = engine::InstantiateAs<SettingsWidget>(
            scenes::SettingsWidgetTemplate(), &canvas.transform());
        EXPECT_NE(widget, nullptr);
        widget->SetQualityConfigurer(&configurer);
        t->Step();
        return *widget;
    }
    // Its icons start (and take their buttons) once the row has been shown.
    void Open(SettingsWidget& w) {
        w.ShowSettings();
        // The extra 0.05 s carries the steps past the end of the animation.
        t->StepSeconds(w.AnimationDuration() + 0.05f);
    }
    static engine::ui::Image& QualityIcon(SettingsWidget& w) {
        return *w.qualitySetting->qualityImage;
    }
    float RowX(SettingsWidget& w) const {
        return w.settingsContainer->transform().localPosition().x;
    }
};

TEST_F(Settings, WithNoSavedTierTheIconShowsMediumAndPressesGoLowMediumHighLow) {
    engine::Camera& camera = MakeCamera();
    quality::QualityConfigurer& configurer = MakeConfigurer(camera);
    SettingsWidget& widget = Make(configurer);
    EXPECT_EQ(QualityIcon(widget).sprite, scenes::QualityBarsSprite(1));
    EXPECT_EQ(configurer.AppliedTier(), QualityTiers::Medium);
    EXPECT_EQ(persistence->Settings().GraphicsQuality, -1) << "showing Medium saves nothing";
    Open(widget);
    struct Step {
        int saved;
        QualityTiers applied;
    };
    // With nothing saved (-1) the first press lands on 0, although the icon showed 1; later
    // presses go to 1, then 2, and wrap round to 0.
    const Step presses[] = {{0, QualityTiers::Low},
                            {1, QualityTiers::Medium},
                            {2, QualityTiers::High},
                            {0, QualityTiers::Low}};
    for (const Step& s : presses) {
        widget.qualitySetting->button->onClick.Raise();
        EXPECT_EQ(persistence->Settings().GraphicsQuality, s.saved);
        // The file is read right after the click, with no step between, so a press has to save at
        // once.
        EXPECT_EQ(SettingsFile()->GraphicsQuality, s.saved);
        EXPECT_EQ(configurer.AppliedTier(), s.applied);
        EXPECT_EQ(QualityIcon(widget).sprite, scenes::QualityBarsSprite(s.saved));
    }
    EXPECT_TRUE(QualityEvents().empty()) << "the player's own choices are not reported";
}

TEST_F(Settings, ASavedTierIsAppliedAtStartAndOneAboveTwoIsTwo) {
    struct Case {
        int saved;
        QualityTiers applied;
        int savedAfter;
    };
    // Out-of-range values are pulled to the nearest tier and written back: 5 becomes 2 and -7
    // becomes 0. So a negative number other than -1 is not taken for "nothing saved".
    const Case cases[] = {{0, QualityTiers::Low, 0},
                          {2, QualityTiers::High, 2},
                          {5, QualityTiers::High, 2},
                          {-7, QualityTiers::Low, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Saved before the configurer and the widget exist, since the tier is applied as they
        // start.
        persistence->SetGraphicsQuality(c.saved);
        engine::Camera& camera = MakeCamera();
        quality::QualityConfigurer& configurer = MakeConfigurer(camera);
        SettingsWidget& widget = Make(configurer);
        EXPECT_EQ(configurer.AppliedTier(), c.applied);
        EXPECT_EQ(persistence->Settings().GraphicsQuality, c.savedAfter);
        // The next case makes another camera tagged MainCamera, so this one and its widget go
        // first, with a step for the engine to finish with them.
        engine::Destroy(camera.gameObject());
        engine::Destroy(widget.gameObject());
        t->Step();
    }
}

TEST_F(Settings, SoundOffMutesAtOnceAndIsRememberedAtTheNextStart) {
    engine::Camera& camera = MakeCamera();
    quality::QualityConfigurer& configurer = MakeConfigurer(camera);
    SettingsWidget& widget = Make(configurer);
    auto* toggle = widget.soundSetting->gameObject().GetComponent<quality::SpriteToggle>();
    EXPECT_EQ(toggle->image->sprite, scenes::SpeakerSprite(true));
    Open(widget);
    widget.soundSetting->button->onClick.Raise();
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
    EXPECT_FALSE(SettingsFile()->SoundEnabled);
    EXPECT_EQ(toggle->image->sprite, scenes::SpeakerSprite(false));

    Restart();
    engine::InstallStandardSystems(t->engine());
    persistence = &Create();
    // Turned up again by hand, so that the silence found below can only come from the saved switch
    // and not from the first half of the test.
    engine::AudioListener::SetVolume(1);
    engine::Camera& again = MakeCamera();
    SettingsWidget& next = Make(MakeConfigurer(again));
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f) << "the saved switch applies at start";
    auto* nextToggle = next.soundSetting->gameObject().GetComponent<quality::SpriteToggle>();
    EXPECT_EQ(nextToggle->image->sprite, scenes::SpeakerSprite(false));
    Open(next);
    next.soundSetting->button->onClick.Raise();
    EXPECT_EQ(engine::AudioListener::Volume(), 1.0f);
    EXPECT_TRUE(SettingsFile()->SoundEnabled);
}

TEST_F(Settings, TheRowOpensAndClosesInTheIconsTimeTurningTheGear) {
    engine::Camera& camera = MakeCamera();
    SettingsWidget& widget = Make(MakeConfigurer(camera));
    const std::size_t icons = widget.settingsSprites.size();
    ASSERT_EQ(icons, 2u);
    // Two icons at 0.08 s each make 0.16 s.
    EXPECT_FLOAT_EQ(widget.AnimationDuration(), 0.08f * icons);
    EXPECT_FALSE(widget.IsOpen());
    for (const auto& icon : widget.settingsSprites)
        EXPECT_EQ(icon->image->color.a, 0.0f);
    EXPECT_FLOAT_EQ(RowX(widget), SettingsWidget::OriginalPositionX);
    const engine::Quaternion gear = widget.settingsButton->transform().localRotation();

    widget.settingsButton->onClick.Raise();
    EXPECT_TRUE(widget.IsOpen());
    // Each icon fades in over 0.08 s, the next starting 0.08 s later.
    std::vector<float> alphaAt008;
    // Just past 0.08 s the first icon has finished its fade, while the second has only begun its
    // own and must be well short of half.
    t->StepSeconds(0.08f + 1e-3f);
    for (const auto& icon : widget.settingsSprites)
        alphaAt008.push_back(icon->image->color.a);
    EXPECT_NEAR(alphaAt008[0], 1.0f, 1e-3f);
    EXPECT_LT(alphaAt008[1], 0.5f);
    // A whole duration more, about 0.24 s in all against the 0.16 s needed, so the row is surely
    // at rest.
    t->StepSeconds(widget.AnimationDuration());
    EXPECT_FLOAT_EQ(RowX(widget), 120);
    for (const auto& icon : widget.settingsSprites) {
        EXPECT_EQ(icon->image->color.a, 1.0f);
        EXPECT_EQ(icon->caption->color.a, 1.0f) << "the caption goes with its icon";
    }
    // Half a turn the other way round looks the same: measure the angle it went through.
    const float turned = Turned(gear, widget.settingsButton->transform().localRotation());
    EXPECT_NEAR(turned, 180, 0.5f);

    widget.settingsButton->onClick.Raise();
    t->StepSeconds(widget.AnimationDuration() + 0.1f);
    EXPECT_FLOAT_EQ(RowX(widget), SettingsWidget::OriginalPositionX);
    EXPECT_FALSE(widget.IsOpen());
    for (const auto& icon : widget.settingsSprites)
        EXPECT_EQ(icon->image->color.a, 0.0f);
    EXPECT_NEAR(Turned(gear, widget.settingsButton->transform().localRotation()), 0, 0.5f);
}

TEST_F(Settings, HideEmitsOnceTheWayOutHasPlayedAndLeavesTheWidgetInactive) {
    engine::Camera& camera = MakeCamera();
    SettingsWidget& widget = Make(MakeConfigurer(camera));
    widget.ShowSettings();
    // One step only, so Hide is asked for while the row is still on its way in.
    t->Step();
    int emitted = 0;
    widget.Hide().Subscribe([&] { ++emitted; });
    t->Step();
    EXPECT_EQ(emitted, 0) << "not before the fade out";
    EXPECT_TRUE(widget.gameObject().activeSelf());
    t->StepSeconds(1.0f);
    EXPECT_EQ(emitted, 1);
    EXPECT_FALSE(widget.gameObject().activeSelf());
    // Asked again, or heard late: the same single value.
    int late = 0;
    // No step runs between subscribing and the check, so a late listener gets the value inside
    // Subscribe itself, and the first listener is not called again.
    widget.Hide().Subscribe([&] { ++late; });
    EXPECT_EQ(late, 1);
    EXPECT_EQ(emitted, 1);
}

}  // namespace

namespace {

// The process's one offscreen GL context (tests skip without one).
struct SharedGl : engine::test::GlFixture {
    // GoogleTest runs no test on SharedGl itself, so its suite setup is called by hand here. A
    // null result means there is no context, and the caller skips.
    static engine::GlContext* Context() {
        SetUpTestSuite();
        return context;
    }
    void TestBody() override {}
};

// The settings tests over a real GL renderer that draws into a small offscreen target. The
// widget's check then judges a picture that was really rendered from the camera's background
// colour.
class BlackFrame : public Settings {
  protected:
    void SetUp() override {
        Settings::SetUp();
        // The skip returns from SetUp before a target is made; TearDown still runs, and its resets
        // do nothing harmful to an empty target.
        if (!SharedGl::Context())
            GTEST_SKIP() << "no GL context here";
        InstallGl();
    }
    void TearDown() override {
        // The render system holds a plain pointer to the target, so the engine has to go before
        // the target does.
        t.reset();
        target.reset();
        Settings::TearDown();
    }
    void InstallGl() {
        auto gl = std::make_unique<engine::GlRenderer>(*SharedGl::Context());
        // Made while gl is still held here, because the renderer is moved into the engine next.
        // The fixture keeps the target; SetOutput only gets its address.
        target = gl->CreateRenderTarget(108, 192, engine::RenderTargetFormat::RGBA8, true);
        engine::RenderSystem& rs = engine::InstallRender(t->engine(), std::move(gl));
        // A fifth of 540 x 960 each way, so the shape of the screen is kept with far fewer pixels.
        rs.SetReferenceResolution(108, 192);
        rs.SetOutput(0, 0, target.get());
    }
    std::unique_ptr<engine::RenderTarget> target;
};

// A device that shows the HDR tiers black: the widget's first start finds the frame black,
// puts the game on Low for good and hides the tier; the next start only hides it.
TEST_F(BlackFrame, ForcesTheLowTierForGoodSavedAndReloaded) {
    engine::Camera& camera = MakeCamera();
    camera.backgroundColor = {0, 0, 0, 1};  // and nothing in view: all black
    quality::QualityConfigurer& configurer = MakeConfigurer(camera);
    // The step inside Make starts the widget, so the black frame has been found and acted on when
    // it returns.
    SettingsWidget& widget = Make(configurer);
    EXPECT_EQ(configurer.AppliedTier(), QualityTiers::Low);
    EXPECT_FALSE(camera.allowHDR);
    EXPECT_FALSE(widget.qualitySetting->gameObject().activeSelf());
    EXPECT_EQ(QualityEvents(), std::vector<std::string>{"0/hdr_forced"});
    ASSERT_TRUE(SettingsFile());
    EXPECT_EQ(SettingsFile()->GraphicsQuality, 0);
    EXPECT_TRUE(SettingsFile()->NoHdrQualityForced);

    // The next launch reads the files back: no check, no tier icon, Low applied.
    Restart();
    engine::InstallStandardSystems(t->engine());
    InstallGl();
    persistence = &Create();
    EXPECT_TRUE(persistence->Settings().NoHdrQualityForced);
    EXPECT_EQ(persistence->Settings().GraphicsQuality, 0);
    // The fake client belongs to the fixture and outlives the restart; without this the first
    // launch's event would still be in the list.
    product->events.clear();
    engine::Camera& next = MakeCamera();
    // Plainly not black this time: Low and the hidden icon can now come only from what was saved.
    next.backgroundColor = {0.2f, 0.3f, 0.5f, 1};
    quality::QualityConfigurer& nextConfigurer = MakeConfigurer(next);
    SettingsWidget& again = Make(nextConfigurer);
    EXPECT_EQ(nextConfigurer.AppliedTier(), QualityTiers::Low);
    EXPECT_FALSE(again.qualitySetting->gameObject().activeSelf());
    EXPECT_TRUE(QualityEvents().empty());
}

TEST_F(BlackFrame, APictureWithAnythingInItChangesNothing) {
    engine::Camera& camera = MakeCamera();
    // The brightest channel is only 0.09, which pins down how dark a picture may be and still not
    // count as black.
    camera.backgroundColor = {0.03f, 0.04f, 0.09f, 1};  // the game's own, dark but not black
    quality::QualityConfigurer& configurer = MakeConfigurer(camera);
    SettingsWidget& widget = Make(configurer);
    EXPECT_EQ(configurer.AppliedTier(), QualityTiers::Medium);
    EXPECT_TRUE(camera.allowHDR);
    EXPECT_TRUE(widget.qualitySetting->gameObject().activeSelf());
    EXPECT_TRUE(QualityEvents().empty());
    EXPECT_FALSE(persistence->Settings().NoHdrQualityForced);
    EXPECT_EQ(persistence->Settings().GraphicsQuality, -1);
}

}  // namespace
