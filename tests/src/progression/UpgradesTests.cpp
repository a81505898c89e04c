#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/localization/TranslatorProvider.h"
#include "src/player/PlayerParameters.h"
#include "src/progression/StatsWidget.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/progression/UpgradesWidget.h"
#include "tests/src/progression/PersistenceFixture.h"

using namespace engine;
using tessvane::flow::events::FloatVariable;
using tessvane::player::GameParameters;
using tessvane::player::PlayerParameters;
using tessvane::progression::StatsWidget;
using tessvane::progression::UpgradeButtonWidget;
using tessvane::progression::UpgradesWidget;

namespace {

struct Tuning {
    explicit Tuning(float fireRate) : baseFireRate(fireRate) {
        player.baseFireRate = &baseFireRate;
        game.playerParameters = &player;
    }
    FloatVariable baseFireRate;
    PlayerParameters player;
    GameParameters game;
};

// The same price worked in double precision: the shipped single-precision figure may
// only differ from it where the floor lands on a rounding edge.
double ReferencePrice(int level, bool power, double fireRate) {
    double c = 0;
    if (level >= 3) {
        c = (level / 3) * 0.1;
        c += power ? (level / 4) * 0.2 : (level / 5) * 0.3;
        c += power ? (level / 10) * 0.8 : (level / 10);
        if (level >= (power ? 50 : 30))
            c += level / 2;
        c += 1;
    }
    const double dps = (2.0 * level + 2.0 * (level / 3) + 1) * (0.1 * level + 1) * fireRate;
    return std::floor(c * 60 * dps * 1.5) + 50.0 * level + 50;
}

int PowerPrice(const GameParameters& g, int level) {
    return UpgradesWidget::GetUpgradeLevelValue(
        g, level, UpgradesWidget::AdditionalSecondsCoefficientForPower(level));
}
int SpeedPrice(const GameParameters& g, int level) {
    return UpgradesWidget::GetUpgradeLevelValue(
        g, level, UpgradesWidget::AdditionalSecondsCoefficientForSpeed(level));
}

TEST(UpgradePrices, FirstThreeLevelsAreTheLinearBaseOnly) {
    Tuning tuning(2.0f);
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(PowerPrice(tuning.game, level), 50 * level + 50);
        EXPECT_EQ(SpeedPrice(tuning.game, level), 50 * level + 50);
    }
}

TEST(UpgradePrices, ExactFiguresAtTheThresholds) {
    Tuning tuning(2.0f);
    struct Case {
        int level;
        float powerCoefficient;
        float speedCoefficient;
    };
    // Speed takes the extra floor(L/2) from 30, power only from 50.
    const Case cases[] = {
        {2, 0.0f, 0.0f},   {3, 1.1f, 1.1f},    {29, 4.9f, 5.4f},   {30, 5.8f, 21.8f},
        {49, 8.2f, 33.3f}, {50, 34.0f, 35.6f}, {60, 40.8f, 42.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(UpgradesWidget::AdditionalSecondsCoefficientForPower(c.level),
                    c.powerCoefficient, 1e-4f);
        EXPECT_NEAR(UpgradesWidget::AdditionalSecondsCoefficientForSpeed(c.level),
                    c.speedCoefficient, 1e-4f);
    }
    EXPECT_EQ(PowerPrice(tuning.game, 3), 2516);  // 66 s x 35.1 + 200
    EXPECT_EQ(SpeedPrice(tuning.game, 3), 2516);
}

TEST(UpgradePrices, LevelsZeroToSixtyOfBothFollowTheFormulaAndRise) {
    for (float fireRate : {1.0f, 2.0f, 3.5f}) {
        Tuning tuning(fireRate);
        int lastPower = 0;
        int lastSpeed = 0;
        for (int level = 0; level <= 60; ++level) {
            SCOPED_TRACE("fire rate " + std::to_string(fireRate) + " level " +
                         std::to_string(level));
            const int power = PowerPrice(tuning.game, level);
            const int speed = SpeedPrice(tuning.game, level);
            EXPECT_NEAR(power, ReferencePrice(level, true, fireRate),
                        1.0 + 1e-6 * ReferencePrice(level, true, fireRate));
            EXPECT_NEAR(speed, ReferencePrice(level, false, fireRate),
                        1.0 + 1e-6 * ReferencePrice(level, false, fireRate));
            EXPECT_GT(power, lastPower);
            EXPECT_GT(speed, lastSpeed);
            lastPower = power;
            lastSpeed = speed;
        }
    }
}

TEST(UpgradePrices, TheThresholdLevelsJump) {
    Tuning tuning(2.0f);
    // The extra half-level term makes the step into 30 (speed) and 50 (power) far
    // bigger than the step before it.
    const int speedStepBefore = SpeedPrice(tuning.game, 29) - SpeedPrice(tuning.game, 28);
    const int speedStepAt = SpeedPrice(tuning.game, 30) - SpeedPrice(tuning.game, 29);
    EXPECT_GT(speedStepAt, 3 * speedStepBefore);
    const int powerStepBefore = PowerPrice(tuning.game, 49) - PowerPrice(tuning.game, 48);
    const int powerStepAt = PowerPrice(tuning.game, 50) - PowerPrice(tuning.game, 49);
    EXPECT_GT(powerStepAt, 3 * powerStepBefore);
}

TEST(Stats, TwoDecimalsAtMostWithoutTrailingZeros) {
    const std::pair<float, const char*> cases[] = {
        {1.3f, "1.3"}, {12.0f, "12"}, {2.75f, "2.75"}, {0.0f, "0"}, {1.005f, "1"}, {2.999f, "3"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(StatsWidget::FormatStat(value), text) << value;
}

class UpgradesPanel : public tessvane::progression::testing::PersistenceTest {
  protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        rx::Install(t->engine());
        // The labels' words come from the English table.
        tessvane::localization::TranslatorProvider::ChangeConfiguredLanguage("en");
        persistence = &Create();
    }
    UpgradeButtonWidget& Button(const std::string& name) {
        GameObject& go = GameObject::Create(name);
        go.SetActive(false);
        auto& button = go.AddComponent<ui::Button>();
        auto& widget = go.AddComponent<UpgradeButtonWidget>();
        widget.upgradeButton = &button;
        widget.buttonImage = &go.AddComponent<ui::Image>();
        widget.levelText = &GameObject::Create("level").AddComponent<ui::Text>();
        widget.upgradeValueText = &GameObject::Create("price").AddComponent<ui::Text>();
        go.SetActive(true);
        return widget;
    }
    UpgradesWidget& Panel() {
        GameObject& go = GameObject::Create("upgrades");
        go.SetActive(false);
        auto& panel = go.AddComponent<UpgradesWidget>();
        panel.gameParameters = &tuning.game;
        panel.playerParameters = &tuning.player;
        panel.accumulatedScoreText = &GameObject::Create("balance").AddComponent<ui::Text>();
        panel.shotPowerUpgradeButton = &Button("power");
        panel.shotSpeedUpgradeButton = &Button("speed");
        go.SetActive(true);
        return panel;
    }
    Tuning tuning{2.0f};
    tessvane::progression::DataPersistence* persistence = nullptr;
};

TEST_F(UpgradesPanel, ExactBalanceBuysLeavingZeroAndTheOtherButtonDims) {
    persistence->SetAccumulatedScore(50);
    UpgradesWidget& panel = Panel();
    t->Step(60);
    EXPECT_EQ(panel.shotPowerUpgradeButton->levelText->text, "Lv 0");
    EXPECT_EQ(panel.shotPowerUpgradeButton->upgradeValueText->text, "50");
    EXPECT_TRUE(panel.shotPowerUpgradeButton->upgradeButton->interactable);
    EXPECT_TRUE(panel.shotSpeedUpgradeButton->upgradeButton->interactable);
    EXPECT_EQ(panel.accumulatedScoreText->text, "50 pts");

    panel.shotPowerUpgradeButton->Upgrade();
    t->Step(60);
    EXPECT_EQ(persistence->Data().AccumulatedScore, 0);
    EXPECT_EQ(persistence->Data().ShotPowerLevel, 1);
    EXPECT_EQ(panel.shotPowerUpgradeButton->levelText->text, "Lv 1");
    EXPECT_EQ(panel.shotPowerUpgradeButton->upgradeValueText->text, "100");
    EXPECT_EQ(panel.accumulatedScoreText->text, "0 pts");
    EXPECT_FALSE(panel.shotPowerUpgradeButton->upgradeButton->interactable);
    EXPECT_FALSE(panel.shotSpeedUpgradeButton->upgradeButton->interactable);
    EXPECT_FLOAT_EQ(tuning.player.DamageMultiplier.Value(), 3.0f);

    // Out of reach: nothing is spent.
    panel.shotSpeedUpgradeButton->Upgrade();
    EXPECT_EQ(persistence->Data().ShotSpeedLevel, 0);
}

TEST_F(UpgradesPanel, CannotUpgradeAtLeastOneFiresOnceWhenOneIsOutOfReach) {
    persistence->SetAccumulatedScore(100);
    UpgradesWidget& panel = Panel();
    int fired = 0;
    bool completed = false;
    panel.CannotUpgradeAtLeastOne().Subscribe([&](rx::Unit) { ++fired; },
                                              [&] { completed = true; });
    t->Step(10);
    EXPECT_EQ(fired, 0);                      // both still affordable
    panel.shotPowerUpgradeButton->Upgrade();  // 50 left: power now costs 100
    t->Step(1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(t->HasLog("CannotUpgradeAtLeastOne:True"));
    persistence->SetAccumulatedScore(0);
    t->Step(10);
    EXPECT_EQ(fired, 1);
}

}  // namespace
