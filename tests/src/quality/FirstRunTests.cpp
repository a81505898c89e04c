// The run starts the frame-rate measurement only while no tier has been chosen.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "src/flow/Game.h"
#include "src/quality/QualityAutoConfigurer.h"
#include "src/scenes/QualityTemplates.h"
#include "tests/src/quality/QualityFixture.h"

using namespace tessvane;
using quality::testing::QualityTest;

namespace {

// Each test reaches the run through the same steps and differs only in what was saved or pinned
// before.
class FirstRun : public QualityTest {
  protected:
    // Builds a Game, enters it, runs one frame and returns how many root objects carry a
    // QualityAutoConfigurer. Only roots are looked at, so one parented under another object would
    // not count.
    int ConfigurersAfterEnter(quality::QualityConfigurer* configurer) {
        engine::GameObject& go = engine::GameObject::Create("Game");
        // Inactive before the component is added, so the score text, the prefab and Initialize's
        // arguments are set after the object has been switched off.
        go.SetActive(false);
        auto& game = go.AddComponent<flow::Game>();
        game.ScoreText = &engine::GameObject::Create("score").AddComponent<engine::ui::Text>();
        game.qualityAutoConfigurerPrefab = scenes::QualityAutoConfigurerTemplate();
        game.Initialize(nullptr, nullptr, configurer, nullptr, nullptr, std::nullopt, std::nullopt);
        game.Enter(nullptr);
        t->Step();
        std::vector<engine::GameObject*> roots =
            engine::SceneManager::GetActiveScene()->GetRootGameObjects();
        int found = 0;
        for (engine::GameObject* root : roots)
            found += root->GetComponent<quality::QualityAutoConfigurer>() ? 1 : 0;
        return found;
    }
};

TEST_F(FirstRun, MeasuresOnlyWhileNoTierIsChosenAndNotWhenOneIsPinned) {
    engine::Camera& camera = MakeCamera();
    quality::QualityConfigurer& configurer = MakeConfigurer(camera);
    EXPECT_EQ(ConfigurersAfterEnter(&configurer), 1);
    // MakeConfigurer applies no tier by itself, so Medium here shows that the measurement started
    // on this very configurer.
    EXPECT_EQ(configurer.AppliedTier(), quality::QualityTiers::Medium);
}

TEST_F(FirstRun, ASavedTierIsNotMeasuredAgain) {
    // 0 is a saved Low, not an unset value; unset is -1.
    persistence->SetGraphicsQuality(0);
    engine::Camera& camera = MakeCamera();
    quality::QualityConfigurer& configurer = MakeConfigurer(camera);
    EXPECT_EQ(ConfigurersAfterEnter(&configurer), 0);
    EXPECT_FALSE(configurer.AppliedTier());
}

TEST_F(FirstRun, APinnedTierIsNotMeasured) {
    engine::Camera& camera = MakeCamera();
    quality::QualityConfigurer& configurer = MakeConfigurer(camera);
    configurer.PinTier(quality::QualityTiers::Low);
    EXPECT_EQ(ConfigurersAfterEnter(&configurer), 0);
    EXPECT_EQ(configurer.AppliedTier(), quality::QualityTiers::Low);
    // The pin applies Low without saving it, so the pin and not a stored tier holds the
    // measurement back.
    EXPECT_EQ(persistence->Settings().GraphicsQuality, -1);
}

}  // namespace
