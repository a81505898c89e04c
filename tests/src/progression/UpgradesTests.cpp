/*
 * Checks what upgrades cost, how stats are written and what a purchase does to the save, the
 * screen, the sound and the analytics. The price tests compare the single-precision figures with a
 * double-precision reference and with values worked by hand, then push levels to the limits of
 * int. The panel tests write save files, load them through the persistence object, build the
 * widgets by hand and press their buttons. After stepping the engine they read the results from
 * the labels, the saved data, the audio mixer and the fake analytics client.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ProductAnalyticsClient.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/audio/SoundManager.h"
#include "src/localization/TranslatorProvider.h"
#include "src/player/PlayerParameters.h"
#include "src/progression/StatsWidget.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/progression/UpgradesWidget.h"
#include "src/services/Metrics.h"
#include "tests/src/progression/PersistenceFixture.h"

using namespace engine;
using tessvane::flow::events::FloatVariable;
using tessvane::player::GameParameters;
using tessvane::player::PlayerParameters;
using tessvane::progression::PlayerData;
using tessvane::progression::PlayerSettings;
using tessvane::progression::StatsWidget;
using tessvane::progression::Upgrade;
using tessvane::progression::UpgradeButtonWidget;
using tessvane::progression::UpgradePrices;
using tessvane::progression::UpgradesWidget;

namespace {

using tessvane::progression::testing::Tuning;

// The same price worked in double precision: the shipped single-precision figure may
// only differ from it where the floor lands on a rounding edge.
double ReferencePrice(int level, bool power, double fireRate) {
    // c is the number of extra minutes of damage that the price asks for. It stays 0 below level
    // 3, which leaves only the linear base of 50 * level + 50.
    double c = 0;
    if (level >= 3) {
        // The divisions are between integers on purpose, so each term rises in steps. Power at
        // level 29 gets 9 * 0.1 + 7 * 0.2 + 2 * 0.8 + 1 = 4.9.
        c = (level / 3) * 0.1;
        c += power ? (level / 4) * 0.2 : (level / 5) * 0.3;
        c += power ? (level / 10) * 0.8 : (level / 10);
        if (level >= (power ? 50 : 30))
            c += level / 2;
        c += 1;
    }
    // At level 3 and fire rate 2 this is (6 + 2 + 1) * 1.3 * 2 = 23.4.
    const double dps = (2.0 * level + 2.0 * (level / 3) + 1) * (0.1 * level + 1) * fireRate;
    // Only the damage part is floored. At level 3, 1.1 * 60 * 23.4 * 1.5 = 2316.6 becomes 2316,
    // and the base of 200 makes 2516.
    return std::floor(c * 60 * dps * 1.5) + 50.0 * level + 50;
}

// The price takes two calls, first the coefficient for the level and then the value. This helper
// and the next differ only in the coefficient, so any gap between the two prices comes from there.
int PowerPrice(const GameParameters& g, int level) {
    return UpgradesWidget::GetUpgradeLevelValue(
        g, level, UpgradesWidget::AdditionalSecondsCoefficientForPower(level));
}
int SpeedPrice(const GameParameters& g, int level) {
    return UpgradesWidget::GetUpgradeLevelValue(
        g, level, UpgradesWidget::AdditionalSecondsCoefficientForSpeed(level));
}

// The coefficient is 0 at these levels, so the fire rate has no influence and both upgrades cost
// 50, 100 and 150.
TEST(UpgradePrices, FirstThreeLevelsAreTheLinearBaseOnly) {
    Tuning tuning(2.0f);
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(PowerPrice(tuning.game, level), 50 * level + 50);
        EXPECT_EQ(SpeedPrice(tuning.game, level), 50 * level + 50);
    }
}

// The levels lie on both sides of each jump. At 50, power gets 1.6 + 2.4 + 4 + 25 + 1 = 34, where
// the 25 is the half-level term that was absent at 49.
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
        // Starting from 0 makes the first comparison demand a positive price at level 0.
        int lastPower = 0;
        int lastSpeed = 0;
        for (int level = 0; level <= 60; ++level) {
            SCOPED_TRACE("fire rate " + std::to_string(fireRate) + " level " +
                         std::to_string(level));
            const int power = PowerPrice(tuning.game, level);
            const int speed = SpeedPrice(tuning.game, level);
            // The 1 allows for a floor that lands on the other side of a whole number. The
            // relative part allows for single-precision error, which grows with the price.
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
    // The speed coefficient goes from 5.4 at level 29 to 21.8 at level 30, while the damage figure
    // it multiplies grows only a little.
    const int speedStepAt = SpeedPrice(tuning.game, 30) - SpeedPrice(tuning.game, 29);
    EXPECT_GT(speedStepAt, 3 * speedStepBefore);
    const int powerStepBefore = PowerPrice(tuning.game, 49) - PowerPrice(tuning.game, 48);
    // Here the power coefficient goes from 8.2 to 34.0.
    const int powerStepAt = PowerPrice(tuning.game, 50) - PowerPrice(tuning.game, 49);
    EXPECT_GT(powerStepAt, 3 * powerStepBefore);
}

// Levels from a save or the cloud can be anything: no figure may wrap (the sanitizer
// build stops at the first signed overflow) and no price may be negative.
TEST(UpgradePrices, AnyLevelGivesARangeSafePrice) {
    Tuning tuning(5.0f);  // the shipped base fire rate
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    for (Upgrade upgrade : {Upgrade::ShotPower, Upgrade::ShotSpeed}) {
        const bool power = upgrade == Upgrade::ShotPower;
        SCOPED_TRACE(power ? "power" : "speed");
        // The top level is the first one without a real price: top - 1 can still be bought, and
        // top itself costs OutOfReach.
        const int top = UpgradePrices::TopLevel(tuning.game, upgrade);
        // The top is where prices stop fitting an int, a few hundred levels up.
        EXPECT_GT(top, 100);
        EXPECT_LT(top, 2000);
        const int below = UpgradePrices::Price(tuning.game, upgrade, top - 1);
        EXPECT_GT(below, UpgradePrices::Price(tuning.game, upgrade, top - 2));
        EXPECT_LT(below, UpgradePrices::OutOfReach);
        // Just below the top the price must still be the true figure and not a clamped one.
        EXPECT_NEAR(below, ReferencePrice(top - 1, power, 5.0), 1e-6 * below);
        // The reference no longer fits an int at the top, which shows that the limit is not set a
        // level too early.
        EXPECT_GT(ReferencePrice(top, power, 5.0), kMax);
        // The list ends with the largest int, where even adding 1 to the level would overflow.
        for (int level : {top, top + 1, UpgradePrices::MaxLevel, 1 << 30, kMax})
            EXPECT_EQ(UpgradePrices::Price(tuning.game, upgrade, level), UpgradePrices::OutOfReach)
                << level;
        // Negative levels cost 0, including the smallest int, whose negation does not fit an int.
        for (int level : {kMin, -1000000, -2, -1}) {
            EXPECT_EQ(UpgradePrices::Price(tuning.game, upgrade, level), 0) << level;
        }
    }
    // The Part's own entry point, with the coefficient of any level.
    for (int level : {kMax, 1 << 30, 1000000, kMin}) {
        // This goes around UpgradePrices, so the coefficient and the value function each have to
        // withstand extreme levels on their own.
        const int p = UpgradesWidget::GetUpgradeLevelValue(
            tuning.game, level, UpgradesWidget::AdditionalSecondsCoefficientForPower(level));
        EXPECT_TRUE(p == 0 || p == UpgradePrices::OutOfReach) << level << ": " << p;
    }
    // The multiplier stops at the limits of int and does not wrap. Level 10 gives 2 * 10 + 2 * (10
    // / 3) + 1 = 27, the same first factor as in ReferencePrice.
    EXPECT_EQ(PlayerParameters::GetDamageMultiplierForLevel(kMax), kMax);
    EXPECT_EQ(PlayerParameters::GetDamageMultiplierForLevel(kMin), kMin);
    EXPECT_EQ(PlayerParameters::GetDamageMultiplierForLevel(10), 27);
}

// The float 1.005 is stored slightly below that value, so it rounds to 1.00 and is shown as 1.
// 2.999 rounds up to 3.00 and loses its zeros.
TEST(Stats, TwoDecimalsAtMostWithoutTrailingZeros) {
    const std::pair<float, const char*> cases[] = {
        {1.3f, "1.3"}, {12.0f, "12"}, {2.75f, "2.75"}, {0.0f, "0"}, {1.005f, "1"}, {2.999f, "3"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(StatsWidget::FormatStat(value), text) << value;
}

// Holds what the panel tests share: the audio system, the tuning, the fake product client and the
// steps that build a save and the widgets. A test calls Start first, since the widgets and the
// metrics depend on the persistence it creates.
class UpgradesPanel : public tessvane::progression::testing::PersistenceTest {
  protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        // The audio system is made current before the sound manager is created, so that the
        // manager and everything after it finds this one.
        engine::AudioSystem::SetCurrent(&audio);
        rx::Install(t->engine());
        // The labels' words come from the English table.
        tessvane::localization::TranslatorProvider::ChangeConfiguredLanguage("en");
        tessvane::audio::SoundManager::Create();
        t->Step();
    }
    void TearDown() override {
        // The base tear-down runs while the audio system is still current, and only afterwards is
        // it cleared. In the other order, sources being torn down would find no system.
        PersistenceTest::TearDown();
        engine::AudioSystem::SetCurrent(nullptr);
    }
    // Both files are written before Create, because persistence reads them as it starts. The
    // defaults stand for a new player.
    void Start(const PlayerData& saved = {}, int deathsSinceLastUpgrade = 0) {
        PutProgressFile(saved);
        PlayerSettings settings;
        settings.DeathsSinceLastUpgrade = deathsSinceLastUpgrade;
        PutSettingsFile(settings);
        persistence = &Create(&tuning.game);
        // The fakes are installed before Metrics is initialized, so every event of the test goes
        // to them.
        engine::ProductAnalyticsClient::Set(product);
        engine::AnalyticsService::Set(std::make_shared<engine::FakeAnalyticsService>());
        tessvane::services::Metrics::Initialize(persistence, "2.0.0", true);
    }
    int UpgradeEvents() const {
        int n = 0;
        // The comparison counts as 1 or 0, so n ends as the number of purchase events and ignores
        // events with other names.
        for (const auto& e : product->events)
            n += e.name == "player_upgrade";
        return n;
    }
    UpgradeButtonWidget& Button(const std::string& name) {
        GameObject& go = GameObject::Create(name);
        // The object stays inactive while it is put together. Activating it last means the widget
        // starts with all its references set.
        go.SetActive(false);
        auto& button = go.AddComponent<ui::Button>();
        auto& widget = go.AddComponent<UpgradeButtonWidget>();
        widget.upgradeSuccessfulSound = success;  // nothing plays for "not enough"
        widget.upgradeButton = &button;
        widget.buttonImage = &go.AddComponent<ui::Image>();
        widget.levelText = &GameObject::Create("level").AddComponent<ui::Text>();
        widget.upgradeValueText = &GameObject::Create("price").AddComponent<ui::Text>();
        go.SetActive(true);
        return widget;
    }
    // Assembled in the same way as a button: the panel is activated only after both finished
    // buttons have been assigned, so it never starts with a missing one.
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
    engine::AudioSystem audio{true};  // outlives the engine and its sources
    AudioClipPtr success = AudioClip::FromMono("Upgrade", 48000, std::vector<float>(4800, 0.5f));
    Tuning tuning{2.0f};
    tessvane::progression::DataPersistence* persistence = nullptr;
    std::shared_ptr<engine::FakeProductAnalyticsClient> product =
        std::make_shared<engine::FakeProductAnalyticsClient>();
};

// At level 0 either upgrade costs 50, the whole balance. After buying power, 0 is left, so neither
// the next power level at 100 nor the first speed level at 50 is affordable.
TEST_F(UpgradesPanel, ExactBalanceBuysLeavingZeroAndTheOtherButtonDims) {
    Start();
    persistence->SetAccumulatedScore(50);
    UpgradesWidget& panel = Panel();
    // The frames let the texts settle before they are read.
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
    // Level 1 gives 2 * 1 + 0 + 1 = 3, so the purchase must reach the live player parameters and
    // not only the save.
    EXPECT_FLOAT_EQ(tuning.player.DamageMultiplier.Value(), 3.0f);

    // Out of reach: nothing is spent.
    panel.shotSpeedUpgradeButton->Upgrade();
    EXPECT_EQ(persistence->Data().ShotSpeedLevel, 0);
}

// The signal is one-shot: it fires when either upgrade becomes unaffordable and then completes.
// With 100 points both are affordable; buying power leaves 50, enough for speed but not for power
// at 100.
TEST_F(UpgradesPanel, CannotUpgradeAtLeastOneFiresOnceWhenOneIsOutOfReach) {
    Start();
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
    // Now neither upgrade is affordable, which would fire again if the stream were still live.
    persistence->SetAccumulatedScore(0);
    t->Step(10);
    EXPECT_EQ(fired, 1);
}

// A save with every number at its limit: the levels come in at the top, whose next
// level no balance buys; pressing it changes, reports and plays nothing, while the
// other upgrade still buys as usual.
TEST_F(UpgradesPanel, AtTheTopLevelTheButtonNeitherBuysNorReportsNorCelebrates) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // The first three values are the balance, the power level and the speed level. Speed starts at
    // 3, where the next level has an ordinary price, so the same save also shows a purchase that
    // works.
    Start(PlayerData(kMax, kMax, 3, kMax, kMax), 4);
    const int top = UpgradePrices::TopLevel(tuning.game, Upgrade::ShotPower);
    // The saved level was the largest int, so it must have been brought down to the top level on
    // loading.
    ASSERT_EQ(persistence->Data().ShotPowerLevel, top);
    UpgradesWidget& panel = Panel();
    t->Step(60);
    UpgradeButtonWidget& power = *panel.shotPowerUpgradeButton;
    EXPECT_EQ(power.levelText->text, "Lv " + std::to_string(top));
    // A minus sign here would mean that the price had wrapped around.
    EXPECT_EQ(power.upgradeValueText->text.find('-'), std::string::npos)
        << power.upgradeValueText->text;
    EXPECT_FALSE(power.upgradeButton->interactable);
    EXPECT_TRUE(panel.shotSpeedUpgradeButton->upgradeButton->interactable);

    // The method is called directly although the button is not interactable, so the refusal must
    // come from the purchase itself and not from the dimmed button.
    power.Upgrade();
    t->Step();
    EXPECT_EQ(persistence->Data().ShotPowerLevel, top);
    EXPECT_EQ(persistence->Data().AccumulatedScore, kMax);
    // The run count is cleared only by a real purchase, so it must still be the 4 from the file.
    EXPECT_EQ(persistence->Settings().DeathsSinceLastUpgrade, 4);
    EXPECT_EQ(UpgradeEvents(), 0);
    EXPECT_EQ(audio.Mixer().ActiveVoiceCount(), 0);

    panel.shotSpeedUpgradeButton->Upgrade();
    // The speed purchase has every effect that the refused one lacked: a level more, a smaller
    // balance, a cleared run count, one event and one playing voice.
    EXPECT_EQ(persistence->Data().ShotSpeedLevel, 4);
    EXPECT_LT(persistence->Data().AccumulatedScore, kMax);
    EXPECT_EQ(persistence->Settings().DeathsSinceLastUpgrade, 0);
    EXPECT_EQ(UpgradeEvents(), 1);
    EXPECT_EQ(audio.Mixer().ActiveVoiceCount(), 1);
}

// Bought from power 3, speed 4 after 5 runs: the report has the levels after it and the
// runs since the last purchase.
TEST_F(UpgradesPanel, APurchaseReportsTheLevelsAfterItAndTheRunsSinceTheLastOne) {
    // A million points easily cover speed level 4, which costs 3299 at fire rate 2, so the
    // purchase cannot fail for lack of balance.
    Start(PlayerData(1000000, 3, 4, 0, 9), 5);
    UpgradesWidget& panel = Panel();
    t->Step(60);
    panel.shotSpeedUpgradeButton->Upgrade();
    // Exactly one event is expected, and the test must stop here otherwise, because the next line
    // reads the first entry.
    ASSERT_EQ(product->events.size(), 1u);
    const auto& e = product->events[0];
    EXPECT_EQ(e.name, "player_upgrade");
    // The total is 3 + 5 = 8, with speed already raised from 4. The run count is the 5 from before
    // the purchase, so it has to be read before the purchase resets it to 0.
    EXPECT_EQ(e.properties, (engine::AnalyticsParameters{{"total_level", 8},
                                                         {"power_level", 3},
                                                         {"speed_level", 5},
                                                         {"attribute", std::string("shot_speed")},
                                                         {"deaths_count", 5}}));
}

}  // namespace
