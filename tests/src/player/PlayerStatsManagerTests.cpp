/*
 * Checks how a stats manager folds a list of abilities over base stats supplied by a callback, and
 * when it folds them again. The two small abilities multiply one stat each and raise its flag, so
 * a result shows which abilities were applied and how often.
 */
#include <gtest/gtest.h>

#include "src/player/PlayerStatsManager.h"

using namespace tessvane::player;

namespace {

struct Damage : PlayerAbility {
    float k;
    explicit Damage(float m) : k(m) {}
    PlayerStats& Apply(PlayerStats& s) override {
        s.DamageMultiplierValue *= k;
        s.DamagePowerUpActive = true;
        return s;
    }
};

struct Speed : PlayerAbility {
    float k;
    explicit Speed(float m) : k(m) {}
    PlayerStats& Apply(PlayerStats& s) override {
        s.ShotsPerSecondValue *= k;
        s.SpeedPowerUpActive = true;
        return s;
    }
};

TEST(PlayerStatsManager, FoldsAbilitiesInOrderAndCachesUntilTheyChange) {
    float baseDamage = 5;
    int baseCalls = 0;
    PlayerStatsManager m([&] {
        ++baseCalls;
        return PlayerStats(baseDamage, 2);
    });
    Damage d1(3), d2(3);
    Speed s(1.5f);
    EXPECT_FLOAT_EQ(m.CurrentStats().DamageMultiplierValue, 5);
    m.AddAbility(&d1);
    m.AddAbility(&d2);
    m.AddAbility(&s);
    const PlayerStats& a = m.CurrentStats();
    EXPECT_FLOAT_EQ(a.DamageMultiplierValue, 45) << "two damage power-ups multiply";
    EXPECT_FLOAT_EQ(a.ShotsPerSecondValue, 3);
    EXPECT_TRUE(a.DamagePowerUpActive && a.SpeedPowerUpActive);
    const int calls = baseCalls;
    baseDamage = 100;  // an upgrade reaches a manager only at its next ability change
    // Same address, same value and no further base call: these reads come from the cache.
    EXPECT_EQ(&m.CurrentStats(), &a);
    EXPECT_FLOAT_EQ(m.CurrentStats().DamageMultiplierValue, 45);
    EXPECT_EQ(baseCalls, calls);

    m.RemoveAbility(&d1);
    m.RemoveAbility(&s);
    // The removals force a new fold from a fresh base: 100 * 3, from d2 alone, is 300. The speed
    // flag is down because nothing in this fold raises it.
    EXPECT_FLOAT_EQ(m.CurrentStats().DamageMultiplierValue, 300);
    EXPECT_FALSE(m.CurrentStats().SpeedPowerUpActive);
    m.ResetAbilities();
    EXPECT_FALSE(m.CurrentStats().DamagePowerUpActive);
}

TEST(PlayerStatsManager, SameAbilityTwiceStandsTwiceAndRemovesOneAtATime) {
    PlayerStatsManager m([] { return PlayerStats(1, 1); });
    Damage d(2);
    Damage notAdded(7);
    m.AddAbility(&d);
    m.AddAbility(&d);
    // 1 * 2 * 2: the same pointer counts once for each time it was added.
    EXPECT_FLOAT_EQ(m.CurrentStats().DamageMultiplierValue, 4);
    m.RemoveAbility(&notAdded);
    EXPECT_EQ(m.abilityCount(), 2u);
    m.RemoveAbility(&d);
    EXPECT_FLOAT_EQ(m.CurrentStats().DamageMultiplierValue, 2);
}

}  // namespace
