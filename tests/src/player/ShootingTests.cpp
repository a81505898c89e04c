// The auto shooter's clamped rate and continuous damage, the pooled shots, the
// triple-shot shooters, a shot's damage and the shots destroyer.

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "src/player/ConstantForwardMover.h"
#include "src/player/Damage.h"
#include "src/player/ParticlesFx.h"
#include "src/player/TripleShotController.h"
#include "tests/src/player/PlayerTestSupport.h"

namespace player_tests {
namespace {

using flow::events::GameEventType;

// Sets the stats the way a power-up does.
struct StatsOverride final : player::PlayerAbility {
    // A negative rate leaves ShotsPerSecondValue as the craft has it; zero or more replaces it.
    float shotsPerSecond = -1;
    bool damageUp = false;
    bool speedUp = false;
    player::PlayerStats& Apply(player::PlayerStats& s) override {
        if (shotsPerSecond >= 0)
            s.ShotsPerSecondValue = shotsPerSecond;
        // Both flags are written even when false, so applying this ability also clears a flag that
        // was already set in the stats.
        s.DamagePowerUpActive = damageUp;
        s.SpeedPowerUpActive = speedUp;
        return s;
    }
};

// Rates and times are binary fractions (1/64 s frames, a shooter rate of 3.2 so the
// clamp runs from 5/16 s to 1/16 s between shots): shots land on exact frames.
class ShootingTest : public PlayerWorld {
  protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // The assets are filled in before the craft is spawned, so anything it reads from them
        // while waking already has the test's values.
        assets.ShooterFireRate.Value = 3.2f;
        assets.PlayerParameters.SetDamageMultiplierByLevel(1);  // x3
        assets.PlayerParameters.SetSpeedMultiplierByLevel(0);
        craft = &SpawnCraft();
        // The ability is passed by address and lives in the fixture, so a test can change its
        // fields later and have them applied through SetRate.
        craft->StatsManager().AddAbility(&stats);
        // One frame lets the new craft start before its shooter is asked for.
        t.Step(1);
        shooter = craft->GetAutoShooter();
        ASSERT_NE(shooter, nullptr);
    }
    // Changing the fields of the ability does not by itself change the stats. Taking the ability
    // off and adding it again makes Apply run with the new values. The two flags go through the
    // same way, so a test that changes them has to call this afterwards, even with an unchanged
    // rate.
    void SetRate(float shotsPerSecond) {
        stats.shotsPerSecond = shotsPerSecond;
        craft->StatsManager().RemoveAbility(&stats);
        craft->StatsManager().AddAbility(&stats);
    }
    // Runs `frames` frames, watching the given shooters.
    void Run(int frames, std::vector<ShotWatcher*> watchers) {
        // The watchers look after each single frame, so a shot is recorded in the frame it was
        // fired, before it has flown any further.
        for (int i = 0; i < frames; ++i) {
            t.Step(1);
            for (ShotWatcher* w : watchers)
                w->Look();
        }
    }
    StatsOverride stats;
    player::PlayerCharacter* craft = nullptr;
    player::AutoShooter* shooter = nullptr;
};

TEST_F(ShootingTest, TheIntervalIsClampedBetweenTheShootersRateAndFiveTimesIt) {
    struct Case {
        float shotsPerSecond;
        float interval;
    };
    for (Case c : {Case{1.0f, 1 / 3.2f}, Case{3.2f, 1 / 3.2f}, Case{8.0f, 1 / 8.0f},
                   Case{16.0f, 1 / 16.0f}, Case{40.0f, 1 / 16.0f}}) {
        SetRate(c.shotsPerSecond);
        EXPECT_FLOAT_EQ(shooter->CalculateClampedTimeBetweenShots(), c.interval)
            << c.shotsPerSecond << " shots per second";
    }
}

// Clamping changes how often shots leave but not the damage per second. At 1.6 shots per second
// the damage is 3 * 1.6 = 4.8 a second and shots leave every 20 frames, so each carries 4.8 *
// 0.3125 = 1.5. At 40 it is 120 a second and a shot every 4 frames, so each carries 120 * 0.0625 =
// 7.5.
TEST_F(ShootingTest, ShotsLeaveAtTheClampedRateCarryingTheUnclampedDamagePerSecond) {
    struct Case {
        float shotsPerSecond;
        int framesBetweenShots;
    };
    // Below the floor, inside, above five times the floor.
    for (Case c : {Case{1.6f, 20}, Case{8.0f, 8}, Case{40.0f, 4}}) {
        SCOPED_TRACE(testing::Message() << c.shotsPerSecond << " shots per second");
        SetRate(c.shotsPerSecond);
        shooter->StartShooting();
        ShotWatcher watch(*shooter);
        Run(320, {&watch});  // 5 s
        shooter->StopShooting();
        // The checks below index the list from 0 and need a previous shot to measure a gap, so a
        // shorter list ends the test here.
        ASSERT_GE(watch.fired.size(), 2u);
        // The first shot leaves on the first frame. At 20 frames apart the last one leaves on
        // frame 301, which makes 320 / 20 = 16 shots.
        EXPECT_EQ(watch.fired.size(), 320u / c.framesBetweenShots);
        const float dps = 3.0f * c.shotsPerSecond;
        // The loop starts at the second shot, because the first has no predecessor and is checked
        // separately below.
        for (std::size_t i = 1; i < watch.fired.size(); ++i) {
            const float gap = watch.fired[i].time - watch.fired[i - 1].time;
            EXPECT_FLOAT_EQ(gap, c.framesBetweenShots / 64.0f);
            EXPECT_FLOAT_EQ(watch.fired[i].damage, dps * gap)
                << "each shot carries the damage of the time since the previous one";
        }
        // The first carries one interval plus the wait for the next update.
        EXPECT_FLOAT_EQ(watch.fired[0].damage,
                        dps * (shooter->CalculateClampedTimeBetweenShots() + 1 / 64.0f));
        // The 30 idle frames outlast the longest interval of 20, so no wait left by the last shot
        // delays the first one of the next case.
        Run(30, {});
    }
}

// Each frame lasts 0.125 s, twice the shortest interval of 0.0625 s. The shooter does not catch up
// with a second shot; the one it fires carries the damage of both intervals, 120 * 0.125 = 15, so
// the damage per second holds at low frame rates.
TEST_F(ShootingTest, LongFramesFireOncePerFrameWithTheWholeElapsedDamage) {
    SetRate(40);
    shooter->StartShooting();
    ShotWatcher watch(*shooter);
    for (int i = 0; i < 10; ++i) {
        t.StepDelta(0.125f);
        watch.Look();
    }
    ASSERT_EQ(watch.fired.size(), 10u);
    for (std::size_t i = 1; i < watch.fired.size(); ++i)
        EXPECT_FLOAT_EQ(watch.fired[i].damage, 3.0f * 40.0f * 0.125f);
}

TEST_F(ShootingTest, StopShootingStopsAtOnceWhileShotsInFlightFlyOn) {
    SetRate(16);
    shooter->StartShooting();
    ShotWatcher watch(*shooter);
    // At 16 shots per second they leave on frames 1, 5, 9 and 13, so the run ends three frames
    // after the fourth, one frame before a fifth would be due.
    Run(16, {&watch});
    ASSERT_EQ(watch.fired.size(), 4u);
    shooter->StopShooting();
    player::Shot* last = watch.fired.back().shot;
    // The height is taken at the moment shooting stops. The next 64 frames are exactly one second,
    // so the distance flown equals the speed.
    const float z = last->transform().position().z;
    Run(64, {&watch});
    EXPECT_EQ(watch.fired.size(), 4u);
    EXPECT_TRUE(last->gameObject().activeSelf());
    EXPECT_NEAR(last->transform().position().z - z, assets.ShotSpeed.Value, 0.01f)
        << "one second later, one second of flight further";
}

TEST_F(ShootingTest, ShotsLeaveFromTheSpawnAlongItsDirectionAtTheShotSpeed) {
    SetRate(3.2f);
    // The craft is moved off the origin so that a shot leaving from a fixed world position instead
    // of the spawn would fail the checks.
    craft->transform().setPosition({1, 0, 10});
    shooter->StartShooting();
    ShotWatcher watch(*shooter);
    Run(1, {&watch});
    ASSERT_EQ(watch.fired.size(), 1u);
    player::Shot& shot = *watch.fired[0].shot;
    const Vector3 spawn = shooter->shotSpawn->position();
    // It leaves the spawn and flies for the rest of the frame it was fired in.
    const float frame = assets.ShotSpeed.Value / 64.0f;
    EXPECT_NEAR(glm::length(watch.fired[0].position - spawn - Vector3(0, 0, frame)), 0, 1e-3f);
    shooter->StopShooting();
    // Half a second of flight comes on top of the frame already flown when the shot was recorded,
    // which is why the expected distance has both parts.
    Run(32, {});
    const Vector3 moved = shot.transform().position() - spawn;
    EXPECT_NEAR(moved.z, assets.ShotSpeed.Value * 0.5f + frame, 0.01f);
    EXPECT_NEAR(moved.x, 0, 1e-3f);
}

TEST_F(ShootingTest, PowerUpLooksApplyToTheShotAndAreUndoneWhenItIsRentedAgain) {
    SetRate(3.2f);
    stats.damageUp = true;
    stats.speedUp = true;
    // This call is for the flags rather than the rate: they reach the stats when the ability is
    // applied again.
    SetRate(3.2f);
    shooter->StartShooting();
    ShotWatcher watch(*shooter);
    Run(1, {&watch});
    shooter->StopShooting();
    ASSERT_EQ(watch.fired.size(), 1u);
    player::Shot& shot = *watch.fired[0].shot;
    // The damage power-up shows as a stretched damage object, the speed power-up as another start
    // colour of the particles. Both are on, so one shot has to show both.
    const Vector3 scale = shot.Damage().transform().localScale();
    EXPECT_FLOAT_EQ(scale.x, 1.6f);
    EXPECT_FLOAT_EQ(scale.y, 1.1f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);
    const glm::vec4 speedColour = shot.shotParticleSystem->system().startColor.Evaluate(0);
    EXPECT_NEAR(speedColour.g, 0.4164748f, 1e-5f);
    EXPECT_NEAR(speedColour.b, 1.0f, 1e-5f);

    // Out of play and rented again without the power-ups: plain again.
    shot.gameObject().SetActive(false);
    EXPECT_FALSE(shooter->ShotsPool()->IsRented(shot)) << "a deactivated shot is back";
    stats.damageUp = stats.speedUp = false;
    SetRate(3.2f);
    shooter->StartShooting();
    ShotWatcher again(*shooter);
    // The first shot left on frame 1 and the interval is 20 frames, so the next is due on the last
    // of these 20. One frame fewer would record nothing.
    Run(20, {&again});  // the next shot is still one interval after the last
    ASSERT_EQ(again.fired.size(), 1u);
    EXPECT_EQ(again.fired[0].shot, &shot) << "the pool hands the idle shot out again";
    EXPECT_EQ(shot.Damage().transform().localScale(), Vector3(1, 1, 1));
    const glm::vec4 plain = shot.shotParticleSystem->system().startColor.Evaluate(0);
    // The shot keeps its own default colour, and renting it again has to bring exactly that back,
    // not just something close.
    const glm::vec4 original = shot.defaultColor().Evaluate(0);
    EXPECT_EQ(plain, original);
    // A rented shot also has to start with its full number of hits, or a reused one could run out
    // early.
    EXPECT_EQ(shot.Damage().possibleHitsLeft.Value(), shot.Damage().originalHits());
}

TEST_F(ShootingTest, TripleShotShootersFireWithTheMainOneWhileThePowerUpLasts) {
    SetRate(8);
    std::vector<player::TripleShotController*> extras;
    craft->gameObject().GetComponentsInChildren(extras);
    ASSERT_EQ(extras.size(), 2u);
    for (auto* e : extras) {
        EXPECT_EQ(e->ShotsPool(), shooter->ShotsPool()) << "one pool for all three";
        EXPECT_FALSE(e->IsShooting());
    }
    shooter->StartShooting();
    // The main shooter fires on the first of these frames and is then in the middle of its 8-frame
    // interval when the power-up starts, so the side shooters cannot be in step just by starting
    // together.
    Run(3, {});
    Raise(GameEventType::StartTripleShot);
    // The watchers are made after the main shooter's first shot, which is therefore not counted.
    // The order of extras matters: the checks below expect the first to be the one at the lower x.
    ShotWatcher main(*shooter), left(*extras[0]), right(*extras[1]);
    // The main shooter fires next on frame 9 and last on frame 65 of the 67 run so far, which
    // makes eight shots for each watcher.
    Run(64, {&main, &left, &right});
    ASSERT_EQ(main.fired.size(), 8u);
    ASSERT_EQ(left.fired.size(), 8u);
    ASSERT_EQ(right.fired.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(left.fired[i].time, main.fired[i].time) << "in step with the main shooter";
        EXPECT_EQ(right.fired[i].time, main.fired[i].time);
    }
    EXPECT_LT(left.fired[0].position.x, main.fired[0].position.x);
    EXPECT_GT(right.fired[0].position.x, main.fired[0].position.x);
    // Each shot carries the damage of its own shooter's interval.
    EXPECT_FLOAT_EQ(left.fired[3].damage, main.fired[3].damage);

    Raise(GameEventType::StopTripleShot);
    // The main shooter keeps its rhythm and adds eight more shots, while the side ones stay at the
    // eight they had.
    Run(64, {&main, &left, &right});
    EXPECT_EQ(main.fired.size(), 16u);
    EXPECT_EQ(left.fired.size(), 8u);
    EXPECT_EQ(right.fired.size(), 8u);
}

TEST_F(ShootingTest, IdleShotsGoWithTheirShooterWhileFlyingOnesFinish) {
    SetRate(16);
    shooter->StartShooting();
    ShotWatcher watch(*shooter);
    Run(16, {&watch});
    ASSERT_EQ(watch.fired.size(), 4u);
    shooter->StopShooting();
    watch.fired[0].shot->gameObject().SetActive(false);  // back in the pool, idle
    // These refs turn false once their object is destroyed, so they can be tested after the craft
    // is gone, when plain pointers could not.
    engine::Ref<player::Shot> idle(watch.fired[0].shot);
    engine::Ref<player::Shot> flying(watch.fired[3].shot);
    engine::Ref<player::Damage> flyingDamage(&watch.fired[3].shot->Damage());
    // The effect is held through an interface, so it is cast across to a component to reach its
    // game object. This has to happen while the idle shot still exists.
    engine::Ref<engine::GameObject> idleSparks(
        &dynamic_cast<engine::Component*>(idle->Damage().damageEffect())->gameObject());
    // The count covers the shots lying idle in the pool: one was handed back and three are still
    // flying.
    EXPECT_EQ(shooter->ShotsPool()->Count(), 1);
    // The shooter goes with the craft, so from here on neither pointer may be used; the checks go
    // through the refs.
    engine::Destroy(craft->gameObject());
    t.Step(3);  // each removal asked for while the previous one is carried out
    EXPECT_FALSE(idle);
    EXPECT_FALSE(idleSparks) << "a shot's hit effect goes with it";
    EXPECT_TRUE(flying);
    const float z = flying->transform().position().z;
    // The flying shot has to keep moving without its shooter, not merely still exist.
    t.Step(8);
    EXPECT_GT(flying->transform().position().z, z);
}

// ---- a shot's damage ----

class DamageTest : public PlayerWorld {
  protected:
    // Made as a template is, so the fields are set before the component wakes.
    player::Damage& MakeDamage(int hits, bool deactivate = true,
                               engine::Template effect = scenes::ShotHitFxTemplate()) {
        // The fields are captured by value and written while the template is being built. Waking
        // therefore finds the number of hits already set, and that is the number Reset returns to.
        const engine::Template bolt{"Bolt", [=](engine::GameObject& go) {
                                        auto& d = go.AddComponent<player::Damage>();
                                        d.possibleHitsLeft.SetValue(hits);
                                        d.destroyOnMaxTargetsReached = deactivate;
                                        d.damageEffectPrefab = effect;
                                    }};
        player::Damage* d = engine::InstantiateAs<player::Damage>(bolt);
        // One frame lets the component start before a test uses it.
        t.Step(1);
        return *d;
    }
};

// UseItOnce answers true while a hit is left and false afterwards, however often it is called.
// With 2 hits the shot is still active before the second call and inactive after it. With
// destroyOnMaxTargetsReached off it stays active, but still has no hits to give.
TEST_F(DamageTest, EachHitUsesOneAndTheLastTakesTheShotOutOfPlay) {
    struct Case {
        int hits;
        bool deactivate;
    };
    for (Case c : {Case{1, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(testing::Message() << c.hits << " hits");
        player::Damage& d = MakeDamage(c.hits, c.deactivate);
        for (int i = 0; i < c.hits; ++i) {
            EXPECT_TRUE(d.gameObject().activeSelf());
            EXPECT_TRUE(d.UseItOnce());
        }
        EXPECT_EQ(d.gameObject().activeSelf(), !c.deactivate);
        EXPECT_FALSE(d.UseItOnce()) << "no hits left";
        EXPECT_FALSE(d.UseItOnce());
        // The scale is changed first so that Reset has something to undo, as after a damage
        // power-up.
        d.transform().setLocalScale({2, 2, 2});
        d.Reset();
        EXPECT_EQ(d.possibleHitsLeft.Value(), c.hits);
        EXPECT_EQ(d.transform().localScale(), Vector3(1, 1, 1));
    }
}

TEST_F(DamageTest, TheHitEffectIsTheShotsOwnAndPlaysWhereTheHitWas) {
    player::Damage& a = MakeDamage(1);
    player::Damage& b = MakeDamage(1);
    auto* fa = dynamic_cast<player::ParticlesFx*>(a.damageEffect());
    auto* fb = dynamic_cast<player::ParticlesFx*>(b.damageEffect());
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    EXPECT_NE(fa, fb);
    // The effect hangs under a shared root instead of under the shot. That is what lets it go on
    // playing below when the shot is deactivated, since deactivating a parent would stop its
    // children too.
    EXPECT_EQ(fa->transform().parent(), player::Damage::RootGameObjectForEffects());
    EXPECT_EQ(fa->transform().parent()->gameObject().name(), "[Pool] DamageFX for Bolt");
    EXPECT_FALSE(fa->gameObject().activeSelf()) << "idle until a hit";
    a.PlayDamageEffect({1, 2, 3});
    EXPECT_TRUE(fa->gameObject().activeSelf());
    EXPECT_TRUE(fa->isPlaying());
    EXPECT_EQ(fa->transform().position(), Vector3(1, 2, 3));
    a.gameObject().SetActive(false);
    EXPECT_TRUE(fa->isPlaying()) << "the sparks outlive the shot that made them";
    t.StepSeconds(1);
    EXPECT_FALSE(fa->isPlaying()) << "finished once its particles are gone";
}

TEST_F(DamageTest, EachEngineHasItsOwnRootForTheHitEffects) {
    MakeDamage(1);
    engine::Transform* mine = player::Damage::RootGameObjectForEffects();
    ASSERT_NE(mine, nullptr);
    {
        // The new engine is the current one until the end of this block; then the fixture's engine
        // takes over again and its root must be found unchanged.
        engine::Engine other;
        // The root does not exist until an effect is made for it, so a fresh engine has none.
        EXPECT_EQ(player::Damage::RootGameObjectForEffects(), nullptr);
        const engine::Template bolt{"Bolt", [](engine::GameObject& go) {
                                        go.AddComponent<player::Damage>().damageEffectPrefab =
                                            scenes::ShotHitFxTemplate();
                                    }};
        // No frame is run here: the effect and its root already exist when instantiating returns.
        // MakeDamage would step the fixture's world instead.
        player::Damage* d = engine::InstantiateAs<player::Damage>(bolt);
        auto* fx = dynamic_cast<engine::Component*>(d->damageEffect());
        ASSERT_NE(fx, nullptr);
        EXPECT_NE(fx->transform().parent(), mine) << "not under the other engine's root";
        EXPECT_EQ(fx->transform().parent(), player::Damage::RootGameObjectForEffects());
    }
    EXPECT_EQ(player::Damage::RootGameObjectForEffects(), mine);
}

TEST_F(DamageTest, AnEffectTemplateWithoutAPlayableEffectIsReported) {
    player::Damage& d =
        MakeDamage(1, true, engine::Template{"NotAnEffect", [](engine::GameObject&) {}});
    EXPECT_TRUE(t.HasError("El efecto no implementa IPlayableEffect"));
    // A shot without an effect can still be told to play it; the call does nothing.
    d.PlayDamageEffect({0, 0, 0});
    EXPECT_EQ(d.damageEffect(), nullptr);
}

// ---- the shots destroyer ----

TEST_F(ShootingTest, TheShotsDestroyerTakesShotsOutOfPlayAndNothingElse) {
    engine::GameObject& rig = engine::Instantiate(scenes::CameraRigTemplate());
    engine::Transform* destroyer = rig.transform().Find("ShotsDestroyer");
    ASSERT_NE(destroyer, nullptr);
    // The rig publishes its destroyer through the shared asset, so both have to name the same
    // transform.
    EXPECT_EQ(assets.ShotsDestroyerCollider.Value.get(), destroyer);
    // A cube-like trigger that ends up inside the destroyer must stay.
    engine::GameObject& obstacle = engine::GameObject::Create("Obstacle");
    obstacle.setLayer(engine::LayerMask::NameToLayer("Obstacles"));
    auto& box = obstacle.AddComponent<engine::BoxCollider>();
    box.setIsTrigger(true);
    // A frame runs before the position is read, so the rig has had its first update.
    t.Step(1);
    const float top = destroyer->position().z;
    EXPECT_GT(top, 15.0f) << "at the top of the view";
    obstacle.transform().setPosition({0, 0.5f, top});

    SetRate(16);
    shooter->StartShooting();
    ShotWatcher watch(*shooter);
    Run(64, {&watch});
    shooter->StopShooting();
    // The last shot leaves on frame 61 of the first run, so another second is needed for it to
    // reach the top.
    Run(64, {&watch});
    ASSERT_EQ(watch.fired.size(), 16u);
    auto* pool = shooter->ShotsPool();
    // Reused shots appear in this list more than once, so its 16 entries stand for fewer objects.
    for (const auto& f : watch.fired) {
        EXPECT_FALSE(f.shot->gameObject().activeSelf());
        EXPECT_FALSE(pool->IsRented(*f.shot));
        EXPECT_LT(f.shot->transform().position().z, top + 3) << "stopped at the top";
    }
    // All the shots are back by now, so the idle count equals the number ever made.
    EXPECT_LT(pool->Count(), 16) << "shots are reused, not made anew for every one";
    EXPECT_TRUE(obstacle.activeSelf());
}

}  // namespace
}  // namespace player_tests
