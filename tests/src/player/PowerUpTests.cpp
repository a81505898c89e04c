/*
 * Drives the power-ups from pick-up to the end of their boost, in a headless world stepped frame
 * by frame. A typical test makes or rents a power-up, parks it away from the craft and calls its
 * trigger handler by hand, then steps time and reads the craft's stats, the aura controller, the
 * pool or the raised events. Damage and speed work as abilities in the stats manager and stack;
 * multi-shot works through start and stop events and replaces its predecessor. Further tests cover
 * deaths, pool returns, tuning, burst colours, blinking, labels and the on-screen chips.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/events/EventBus.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/TextMesh.h"
#include "src/common/Content.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/ParticlesFx.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/powerups/BoostChips.h"
#include "src/player/powerups/DamagePowerUp.h"
#include "src/player/powerups/MultiShotPowerUp.h"
#include "src/player/powerups/ParticlesBlinkEffect.h"
#include "src/player/powerups/PowerUpAuraFx.h"
#include "src/player/powerups/RunningBoosts.h"
#include "src/player/powerups/SpeedShotPowerUp.h"
#include "src/scenes/PowerUpTemplates.h"
#include "src/track/pools/CollectablesPoolReturnableCollider.h"
#include "src/track/pools/PooleableGameObjectPool.h"
#include "tests/src/player/PlayerTestSupport.h"
#include "tests/support/CaseName.h"

namespace player_tests {
namespace {

using flow::events::GameEventType;
using flow::events::GameEventUtil;
using flow::events::MMGameEvent;
using player::DamagePowerUp;
using player::MultiShotPowerUp;
using player::PowerUp;
using player::PowerUpAuraFx;
using player::SpeedShotPowerUp;

// The triple-shot switches raised, in order: +1 start, -1 stop.
class TripleShotLog final : public engine::EventListener<MMGameEvent> {
  public:
    // Listening is tied to this member: the log hears switches from its construction until it goes
    // out of scope, so a test creates it before the first pick-up.
    engine::ScopedConnection link = engine::EventBus::AddListener<MMGameEvent>(this);
    void OnEvent(const MMGameEvent& e) override {
        if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::StartTripleShot))
            events.push_back(+1);
        else if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::StopTripleShot))
            events.push_back(-1);
    }
    std::vector<int> events;
};

// Frames of 1/64 s; every boost of the shipped templates lasts 8 s and blinks for 3.
class PowerUpTest : public PlayerWorld {
  protected:
    // The base set-up has to come first, because it installs the engine systems and sets the
    // player levels the craft is spawned with. The assertions here end a test before its body runs
    // if there is no usable stat to multiply.
    void SetUp() override {
        PlayerWorld::SetUp();
        craft = &SpawnCraft();
        // A product of boosts over 0 would be 0 whatever they stack to.
        ASSERT_GT(Damage(), 0.0f);
        ASSERT_GT(Rate(), 0.0f);
    }

    // Parks the new power-up before any frame runs, so that physics cannot hand it to the craft
    // first. The template passed in must carry a component of type T.
    template <class T>
    T& Make(const engine::Template& kind) {
        T* p = engine::InstantiateAs<T>(kind);
        EXPECT_NE(p, nullptr);
        Away(*p);
        return *p;
    }
    // Off the craft's path: the tests choose when it is taken.
    static void Away(player::PlaceablePowerUp& p) { p.transform().setPosition({40, 0, 40}); }
    // Calls the trigger handler directly with the craft's own collider. The boost starts at this
    // very moment, without a physics step, so the times in a test can be counted from the call.
    void PickUp(PowerUp& p) {
        p.OnTriggerEnter(*craft->gameObject().GetComponent<engine::BoxCollider>());
    }
    // Rounds to the nearest whole frame: 7.9 s is 505.6 frames, so 506 run, which is 7.906 s.
    // Another 0.2 s adds 13 frames and makes 8.109 s, so this pair of steps brackets the end of an
    // 8 s boost.
    void StepSeconds(float s) { t.Step(static_cast<int>(s * 64 + 0.5f)); }
    float Damage() { return craft->StatsManager().CurrentStats().DamageMultiplierValue; }
    float Rate() { return craft->StatsManager().CurrentStats().ShotsPerSecondValue; }
    // Asked for anew on each call, since resetting the player replaces the controller and a kept
    // reference would miss the new one.
    player::PlayerPowerUpFXController& Controller() {
        return assets.Player.GetPlayerPowerUpFXController();
    }
    // The cast gives null for an effect of another type as well as for no effect.
    PowerUpAuraFx* Aura(const std::string& name) {
        return dynamic_cast<PowerUpAuraFx*>(Controller().Effect(name));
    }

    player::PlayerCharacter* craft = nullptr;
};

// The boosts overlap from 1 s to 8 s. Damage runs through 3, 9, 3 and 1 times the base while the
// aura's play count runs through 1, 2, 1 and 0, so the shared aura has to survive the end of the
// first boost.
TEST_F(PowerUpTest, TwoDamageBoostsMultiplyAndEndOneByOne) {
    const float base = Damage();
    auto& first = Make<DamagePowerUp>(scenes::DamagePowerUpTemplate());
    auto& second = Make<DamagePowerUp>(scenes::DamagePowerUpTemplate());
    PowerUpAuraFx* aura = Aura(DamagePowerUp::NAME);
    ASSERT_NE(aura, nullptr) << "one aura per kind, registered when made";

    PickUp(first);
    EXPECT_FLOAT_EQ(Damage(), 3 * base);
    EXPECT_TRUE(aura->IsPlaying());
    EXPECT_EQ(aura->fx()->transform().parent(), &craft->transform());
    StepSeconds(1);
    PickUp(second);
    EXPECT_FLOAT_EQ(Damage(), 9 * base);
    EXPECT_EQ(Controller().TimesPlaying(DamagePowerUp::NAME), 2);

    // The second pick-up restarted the aura: no blink at the first one's warning time.
    StepSeconds(4.5f);  // 5.5 s after the first
    EXPECT_FALSE(aura->Blink()->IsBlinking());
    StepSeconds(2.0f);  // 7.5 s: the first ends at 8
    EXPECT_FLOAT_EQ(Damage(), 9 * base);
    // Taken at 1 s, the second boost ends at 9 s and blinks from 6 s on; 7.5 s lies inside that
    // stretch.
    EXPECT_TRUE(aura->Blink()->IsBlinking());
    StepSeconds(0.75f);
    // 8.25 s after the first pick-up and 7.25 s after the second: one factor of 3 is left.
    EXPECT_FLOAT_EQ(Damage(), 3 * base);
    EXPECT_FALSE(first.effectActivated());
    EXPECT_EQ(Controller().TimesPlaying(DamagePowerUp::NAME), 1);
    EXPECT_TRUE(aura->IsPlaying());
    StepSeconds(1.0f);  // 9.75 s: the second ends at 9
    EXPECT_FLOAT_EQ(Damage(), base);
    EXPECT_EQ(Controller().TimesPlaying(DamagePowerUp::NAME), 0);
    EXPECT_FALSE(aura->IsPlaying());
    EXPECT_FALSE(aura->Blink()->IsBlinking());
    EXPECT_EQ(craft->StatsManager().abilityCount(), 0u);
}

TEST_F(PowerUpTest, SpeedBoostRaisesTheRateForItsDuration) {
    const float base = Rate();
    auto& speed = Make<SpeedShotPowerUp>(scenes::SpeedShotPowerUpTemplate());
    PickUp(speed);
    EXPECT_FLOAT_EQ(Rate(), base * 1.1f);
    EXPECT_TRUE(craft->StatsManager().CurrentStats().SpeedPowerUpActive);
    StepSeconds(7.9f);
    EXPECT_FLOAT_EQ(Rate(), base * 1.1f);
    StepSeconds(0.2f);
    // The stats are folded again from the base without the ability, not divided by 1.1, so no
    // rounding error stays behind.
    EXPECT_FLOAT_EQ(Rate(), base);
    EXPECT_TRUE(t.HasLog("Removing speed ability"));
}

TEST_F(PowerUpTest, TheNewestMultiShotReplacesTheRunningOne) {
    TripleShotLog log;
    auto& first = Make<MultiShotPowerUp>(scenes::MultiShotPowerUpTemplate());
    auto& second = Make<MultiShotPowerUp>(scenes::MultiShotPowerUpTemplate());
    PickUp(first);
    StepSeconds(1);
    PickUp(second);
    // The first boost ends during the second pick-up, with no frame in between, yet no stop may be
    // raised: a stop here would switch off the triple shot the second one has just asked for.
    EXPECT_FALSE(first.effectActivated());
    EXPECT_EQ(MultiShotPowerUp::LastMultishotPickedUp(), &second);
    {
        // While this second engine lives, the lookup must find nothing, although the outer engine
        // still has a running multi-shot. The braces end it before the outer world is stepped
        // again.
        engine::Engine next;
        EXPECT_EQ(MultiShotPowerUp::LastMultishotPickedUp(), nullptr) << "each engine's own";
    }
    // One play, not two: the replaced boost gave its play back, unlike damage and speed boosts,
    // whose plays add up.
    EXPECT_EQ(Controller().TimesPlaying(MultiShotPowerUp::NAME), 1);
    EXPECT_EQ(log.events, (std::vector<int>{+1, +1})) << "no stop in between";
    // Now 8.9 s after the first pick-up and 7.9 s after the second. Had the first boost's timer
    // survived the replacement, its stop would be in the log.
    StepSeconds(7.9f);  // past the first one's end
    EXPECT_EQ(log.events, (std::vector<int>{+1, +1}));
    EXPECT_TRUE(second.effectActivated());
    StepSeconds(0.2f);
    EXPECT_EQ(log.events, (std::vector<int>{+1, +1, -1}));
    EXPECT_FALSE(Aura(MultiShotPowerUp::NAME)->IsPlaying());
}

// The kind is kept as a function pointer and called inside the test, because the parameter list is
// built before a test's world is set up. GoogleTest finds PrintTo and shows the case's name in
// place of its raw bytes.
struct StackCase {
    const char* name;
    const engine::Template& (*kind)();
    bool samePooledInstance;
    friend void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }
};

class BoostsStack : public PowerUpTest, public ::testing::WithParamInterface<StackCase> {
  protected:
    // Picks the stat by comparing function addresses, so any kind other than damage is read as a
    // fire rate. A new kind in the case list needs its own branch here.
    float Stat() { return GetParam().kind == &scenes::DamagePowerUpTemplate ? Damage() : Rate(); }
};

// A later segment may rent the very power-up taken before, its first boost still running:
// the two boosts stack all the same, each on its own timer.
TEST_P(BoostsStack, WhicheverPooledInstanceASegmentRents) {
    const StackCase c = GetParam();
    track::pools::PooleableGameObjectPool<player::PlaceablePowerUp> pool(c.kind());
    auto* first = dynamic_cast<PowerUp*>(pool.Rent());
    ASSERT_NE(first, nullptr);
    // Rented while the first is still out, this has to be a different instance. In the
    // same-instance cases the second rent waits until the first has come back.
    PowerUp* other = c.samePooledInstance ? nullptr : dynamic_cast<PowerUp*>(pool.Rent());
    Away(*first);
    if (other)
        Away(*other);
    const std::string name = first->GetPowerUpName();
    const float base = Stat();

    PickUp(*first);
    const float once = Stat();
    EXPECT_GT(once, base);
    StepSeconds(1.5f);  // its burst is over: back in the pool
    // Without this return the next rent could not hand out the same instance, and those cases
    // would test nothing new.
    ASSERT_FALSE(pool.IsRented(*first));
    PowerUp* second = other;
    if (c.samePooledInstance) {
        second = dynamic_cast<PowerUp*>(pool.Rent());
        ASSERT_EQ(second, first) << "the pool hands out the same instance";
        Away(*second);
    }
    PickUp(*second);
    // With base b and factor k, once is k * b, so once * once / base is k * k * b. For a factor of
    // 3 that is 3b * 3b / b = 9b. Written this way, the check needs no factor of its own and fits
    // both kinds.
    EXPECT_FLOAT_EQ(Stat(), once * once / base) << "both boosts at once";
    EXPECT_EQ(Controller().TimesPlaying(name), 2);
    EXPECT_EQ(craft->StatsManager().abilityCount(), 2u);

    StepSeconds(6.4f);  // 7.9 s after the first pick-up
    EXPECT_FLOAT_EQ(Stat(), once * once / base);
    StepSeconds(0.2f);  // the first has ended
    EXPECT_FLOAT_EQ(Stat(), once);
    EXPECT_EQ(Controller().TimesPlaying(name), 1);
    EXPECT_TRUE(Aura(name)->IsPlaying());
    // In the same-instance cases this is the object whose first boost has just ended: it must
    // still report itself active for the second.
    EXPECT_TRUE(second->effectActivated());
    // The second was taken at 1.5 s and so ends at 9.5 s; this step reaches about 9.6 s.
    StepSeconds(1.5f);  // and the second, 8 s after it was taken
    EXPECT_FLOAT_EQ(Stat(), base);
    EXPECT_EQ(Controller().TimesPlaying(name), 0);
    EXPECT_FALSE(Aura(name)->IsPlaying());
    EXPECT_FALSE(first->effectActivated());
    EXPECT_EQ(craft->StatsManager().abilityCount(), 0u);
}

// Both ways of renting for both stacking kinds. Multi-shot is absent because it replaces instead
// of stacking; the next test covers it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BoostsStack,
    ::testing::Values(StackCase{"DamageTwoInstances", &scenes::DamagePowerUpTemplate, false},
                      StackCase{"DamageSameInstance", &scenes::DamagePowerUpTemplate, true},
                      StackCase{"SpeedTwoInstances", &scenes::SpeedShotPowerUpTemplate, false},
                      StackCase{"SpeedSameInstance", &scenes::SpeedShotPowerUpTemplate, true}),
    testing_support::CaseName());

TEST_F(PowerUpTest, TheSameMultiShotTakenAgainRunsOnWithoutAStop) {
    TripleShotLog log;
    track::pools::PooleableGameObjectPool<player::PlaceablePowerUp> pool(
        scenes::MultiShotPowerUpTemplate());
    auto* multi = dynamic_cast<MultiShotPowerUp*>(pool.Rent());
    ASSERT_NE(multi, nullptr);
    Away(*multi);
    PickUp(*multi);
    StepSeconds(1.5f);
    ASSERT_EQ(pool.Rent(), multi);
    Away(*multi);
    PickUp(*multi);
    EXPECT_EQ(Controller().TimesPlaying(MultiShotPowerUp::NAME), 1) << "it replaced itself";
    EXPECT_EQ(log.events, (std::vector<int>{+1, +1})) << "no stop in between";
    // About 8.1 s after the first pick-up but only 6.6 s after the second. A timer left over from
    // the first would have raised a stop by now.
    StepSeconds(6.6f);  // past the first pick-up's end
    EXPECT_EQ(log.events, (std::vector<int>{+1, +1}));
    EXPECT_TRUE(multi->effectActivated());
    StepSeconds(1.5f);  // 8 s after the second
    EXPECT_EQ(log.events, (std::vector<int>{+1, +1, -1}));
    EXPECT_FALSE(multi->effectActivated());
    EXPECT_FALSE(Aura(MultiShotPowerUp::NAME)->IsPlaying());
}

// The events one way of dying raises, in the order they are raised.
struct DeathCase {
    const char* name;
    std::vector<GameEventType> events;
};

class EveryBoostEndsOnDeath : public PowerUpTest,
                              public ::testing::WithParamInterface<DeathCase> {};

TEST_P(EveryBoostEndsOnDeath, ByEitherPath) {
    TripleShotLog log;
    const float base = Damage();
    auto& damage = Make<DamagePowerUp>(scenes::DamagePowerUpTemplate());
    auto& speed = Make<SpeedShotPowerUp>(scenes::SpeedShotPowerUpTemplate());
    auto& multi = Make<MultiShotPowerUp>(scenes::MultiShotPowerUpTemplate());
    for (PowerUp* p : {static_cast<PowerUp*>(&damage), static_cast<PowerUp*>(&speed),
                       static_cast<PowerUp*>(&multi)})
        PickUp(*p);
    StepSeconds(2);
    // Three boosts run but two abilities are counted: multi-shot adds none and shows up in the
    // event log instead.
    ASSERT_EQ(craft->StatsManager().abilityCount(), 2u);

    // No frame is stepped between these events and the checks below, so the boosts have to end
    // inside the event handling itself, not at a later update.
    for (GameEventType e : GetParam().events)
        GameEventUtil::Raise(e);
    EXPECT_EQ(craft->StatsManager().abilityCount(), 0u);
    EXPECT_FLOAT_EQ(Damage(), base);
    EXPECT_TRUE(t.HasLog("Removing speed ability"));
    // One stop, even in the case that raises two death events: the second event must find nothing
    // left to end.
    EXPECT_EQ(log.events, (std::vector<int>{+1, -1}));
    for (const std::string& name :
         {DamagePowerUp::NAME, SpeedShotPowerUp::NAME, MultiShotPowerUp::NAME}) {
        EXPECT_EQ(Controller().TimesPlaying(name), 0) << name;
        // Off the craft at once, before the craft's removal.
        EXPECT_EQ(Aura(name)->fx()->transform().parent(), nullptr) << name;
    }
    for (PowerUp* p : {static_cast<PowerUp*>(&damage), static_cast<PowerUp*>(&speed),
                       static_cast<PowerUp*>(&multi)})
        EXPECT_FALSE(p->effectActivated());
    // Their timers are gone: nothing more happens when the durations pass.
    StepSeconds(8);
    // 10 s after the pick-ups, 2 s past the end of an 8 s boost: a surviving timer would have
    // added a second stop.
    EXPECT_EQ(log.events, (std::vector<int>{+1, -1}));
}

// The second case leaves out DestroyPlayer, so PlayerDestoyed has to be enough on its own. In the
// first case both arrive, and ending the boosts must work when asked twice.
INSTANTIATE_TEST_SUITE_P(
    Paths, EveryBoostEndsOnDeath,
    ::testing::Values(DeathCase{"HitByACube",
                                {GameEventType::DestroyPlayer, GameEventType::PlayerDestoyed}},
                      DeathCase{"LeftTheGround", {GameEventType::PlayerDestoyed}}),
    testing_support::CaseName());

TEST_F(PowerUpTest, PickUpSendsThePowerUpBackToItsPoolWhileTheBoostRuns) {
    track::pools::PooleableGameObjectPool<player::PlaceablePowerUp> pool(
        scenes::DamagePowerUpTemplate());
    player::PlaceablePowerUp* rented = pool.Rent();
    ASSERT_NE(rented, nullptr);
    Away(*rented);
    auto* damage = dynamic_cast<DamagePowerUp*>(rented);
    ASSERT_NE(damage, nullptr);
    EXPECT_TRUE(pool.IsRented(*rented));
    engine::GameObject* body = damage->objectToDeactivateAfterPickup.get();
    ASSERT_TRUE(body && body->activeSelf());

    PickUp(*damage);
    EXPECT_FALSE(body->activeSelf());
    // Two lifetimes are kept apart here: the rent lasts as long as the pick-up burst, the boost as
    // long as its own timer. The body is hidden at once in either case.
    EXPECT_TRUE(pool.IsRented(*rented)) << "until the burst ends";
    StepSeconds(1.5f);
    EXPECT_FALSE(pool.IsRented(*rented));
    EXPECT_FALSE(damage->gameObject().activeSelf());
    // The object is inactive by now, so the boost's timer must not depend on it being active.
    EXPECT_TRUE(damage->effectActivated()) << "the boost goes on in the pool";

    // Rented again, its body shows again; the boost still ends on its timer.
    EXPECT_EQ(pool.Rent(), rented);
    Away(*rented);
    EXPECT_TRUE(body->activeSelf());
    // 8.5 s after the pick-up. The new rent has neither restarted the boost nor cut it short.
    StepSeconds(7);
    EXPECT_FALSE(damage->effectActivated());
    EXPECT_EQ(craft->StatsManager().abilityCount(), 0u);
}

TEST_F(PowerUpTest, ThePlayersDeathSendsPowerUpsOnTheTrackBack) {
    track::pools::PooleableGameObjectPool<player::PlaceablePowerUp> pool(
        scenes::SpeedShotPowerUpTemplate());
    player::PlaceablePowerUp* rented = pool.Rent();
    ASSERT_NE(rented, nullptr);
    // Nothing was picked up, so the death alone has to bring the power-up back, here within two
    // frames.
    GameEventUtil::Raise(GameEventType::PlayerDestoyed);
    t.Step(2);
    EXPECT_FALSE(pool.IsRented(*rented));
}

enum class EarlyReturn { PastTheReturnVolume, OnTheCraftsDeath };
// Serves both the failure output and the test name suffix, so it has to return letters, digits or
// underscores without spaces.
const char* Name(EarlyReturn r) {
    return r == EarlyReturn::PastTheReturnVolume ? "PastTheReturnVolume" : "OnTheCraftsDeath";
}
void PrintTo(EarlyReturn r, std::ostream* os) {
    *os << Name(r);
}

class AnOldBurst : public PowerUpTest, public ::testing::WithParamInterface<EarlyReturn> {};

// Back in the pool before its burst is over, out again on a later segment: when the old
// burst ends, the new placement stays on the track.
TEST_P(AnOldBurst, LeavesALaterRentOnTheTrack) {
    track::pools::PooleableGameObjectPool<player::PlaceablePowerUp> pool(
        scenes::DamagePowerUpTemplate());
    auto* p = dynamic_cast<PowerUp*>(pool.Rent());
    ASSERT_NE(p, nullptr);
    Away(*p);
    if (GetParam() == EarlyReturn::PastTheReturnVolume) {
        PickUp(*p);
        // Hands the collider to the return volume directly, with no frame since the pick-up, so
        // the burst has only just begun when the power-up goes back.
        engine::GameObject::Create("ReturnVolume")
            .AddComponent<track::pools::CollectablesPoolReturnableCollider>()
            .OnTriggerEnter(*p->gameObject().GetComponent<engine::BoxCollider>());
    } else {
        // No pick-up on this path: the death both returns the power-up and leaves its burst
        // playing, as the checks below demand.
        GameEventUtil::Raise(GameEventType::PlayerDestoyed);
        t.Step(1);
    }
    ASSERT_FALSE(pool.IsRented(*p));
    auto* fx = dynamic_cast<player::ParticlesFx*>(p->PickupEffectInstance());
    ASSERT_NE(fx, nullptr);
    // A precondition of the case: if the burst were already over, no old ending would be left to
    // disturb the later rent.
    ASSERT_TRUE(fx->isPlaying()) << "the burst outlasts the rent";

    ASSERT_EQ(pool.Rent(), p) << "the same instance, placed anew";
    Away(*p);
    StepSeconds(1.5f);
    ASSERT_FALSE(fx->isPlaying());
    // The old burst ended during this rent. Its ending belongs to the earlier rent and must not
    // return the new one.
    EXPECT_TRUE(pool.IsRented(*p));
    EXPECT_TRUE(p->gameObject().activeSelf());

    // The burst of this rent still sends it back.
    PickUp(*p);
    // Ignoring the old ending must not go too far: an ending that belongs to the current rent
    // still has to return the power-up.
    StepSeconds(1.5f);
    EXPECT_FALSE(pool.IsRented(*p));
}

INSTANTIATE_TEST_SUITE_P(Paths, AnOldBurst,
                         ::testing::Values(EarlyReturn::PastTheReturnVolume,
                                           EarlyReturn::OnTheCraftsDeath),
                         [](const auto& testCase) { return std::string(Name(testCase.param)); });

// The boosts as content sets them: other lengths, warnings and strengths than shipped.
TEST_F(PowerUpTest, DurationsBlinkTimesAndMultipliersComeFromTheTuning) {
    // Starts from the shipped tuning and changes three entries. Each assignment replaces the whole
    // entry, so it has to list every value that kind needs.
    auto tuning = common::ContentReader::Load("tuning.json").Root();
    // timeBeforeBlink counts back from the end of the boost: damage blinks from 2 - 1 = 1 s, speed
    // from 3 - 0.5 = 2.5 s. The steps below fall on either side of these times and of the ends at
    // 2, 3 and 4 s.
    tuning["powerUps"]["damage"] = {
        {"duration", 2.0}, {"timeBeforeBlink", 1.0}, {"damageMultiplier", 5}};
    tuning["powerUps"]["speed"] = {
        {"duration", 3.0}, {"timeBeforeBlink", 0.5}, {"speedMultiplier", 2.0}};
    tuning["powerUps"]["multiShot"] = {{"duration", 4.0}, {"timeBeforeBlink", 2.0}};
    ASSERT_TRUE(assets.LoadFromText(tuning.dump())) << assets.LastErrors();
    // The craft from the set-up was spawned under the old tuning. The helpers read stats and
    // colliders through this pointer, so it has to follow the new spawn before the base values are
    // taken.
    craft = &SpawnCraft();
    const float damage = Damage();
    const float rate = Rate();
    TripleShotLog log;
    auto& d = Make<DamagePowerUp>(scenes::DamagePowerUpTemplate());
    auto& s = Make<SpeedShotPowerUp>(scenes::SpeedShotPowerUpTemplate());
    auto& m = Make<MultiShotPowerUp>(scenes::MultiShotPowerUpTemplate());
    PickUp(d);
    PickUp(s);
    PickUp(m);
    EXPECT_FLOAT_EQ(Damage(), 5 * damage);
    EXPECT_FLOAT_EQ(Rate(), 2 * rate);
    EXPECT_EQ(log.events, (std::vector<int>{+1}));

    StepSeconds(0.9f);
    EXPECT_FALSE(Aura(DamagePowerUp::NAME)->Blink()->IsBlinking());
    StepSeconds(0.2f);  // 1.1 s: 1 s before the damage boost's end
    EXPECT_TRUE(Aura(DamagePowerUp::NAME)->Blink()->IsBlinking());
    EXPECT_FALSE(Aura(SpeedShotPowerUp::NAME)->Blink()->IsBlinking());
    // The damage boost is over while speed still runs unblinking: each kind follows its own
    // duration and warning.
    StepSeconds(1.0f);  // 2.1 s
    EXPECT_FLOAT_EQ(Damage(), damage);
    EXPECT_FLOAT_EQ(Rate(), 2 * rate);
    EXPECT_FALSE(Aura(SpeedShotPowerUp::NAME)->Blink()->IsBlinking());
    StepSeconds(0.5f);  // 2.6 s: 0.5 s before the speed boost's end
    EXPECT_TRUE(Aura(SpeedShotPowerUp::NAME)->Blink()->IsBlinking());
    StepSeconds(0.5f);  // 3.1 s
    EXPECT_FLOAT_EQ(Rate(), rate);
    EXPECT_EQ(log.events, (std::vector<int>{+1}));
    StepSeconds(1.0f);  // 4.1 s
    EXPECT_EQ(log.events, (std::vector<int>{+1, -1}));
}

// How far `c` is from the nearest point of `g`.
float DistanceToGradient(const engine::Gradient& g, glm::vec4 c) {
    float best = 1e9f;
    for (int i = 0; i <= 200; ++i)
        best = std::min(best, glm::length(g.Evaluate(static_cast<float>(i) / 200) - c));
    return best;
}

TEST_F(PowerUpTest, EachKindsBurstSparksInItsKindsColour) {
    for (const engine::Template* kind :
         {&scenes::DamagePowerUpTemplate(), &scenes::SpeedShotPowerUpTemplate(),
          &scenes::MultiShotPowerUpTemplate()}) {
        auto& p = Make<PowerUp>(*kind);
        ASSERT_TRUE(p.powerUpPickUpColor.has_value()) << kind->name;
        PickUp(p);
        // The burst needs a frame to emit before there are particles to look at.
        t.Step(1);
        auto* fx = dynamic_cast<player::ParticlesFx*>(p.PickupEffectInstance());
        ASSERT_NE(fx, nullptr) << kind->name;
        int sparks = 0;
        // The kinds' gradients end in white, the template's own start colour: some sparks
        // must show the kind's colour.
        int tinted = 0;
        for (const engine::ParticleSystemComponent* ps : fx->ParticleSystems()) {
            for (int i = 0; i < ps->particleCount(); ++i, ++sparks) {
                const glm::vec4 c = ps->system().GetParticle(i).startColor;
                EXPECT_LT(DistanceToGradient(*p.powerUpPickUpColor, c), 0.02f) << kind->name;
                // Counts a spark as tinted when its colour lies more than 0.2 from opaque white.
                // On an even red-to-white gradient that covers roughly the first 86 percent.
                tinted += glm::length(c - glm::vec4(1)) > 0.2f ? 1 : 0;
            }
        }
        EXPECT_GT(sparks, 0) << kind->name;
        // Integer division: 24 sparks ask for more than 8 tinted ones, so at least 9. The sparks
        // start at random points, so the bar is set far below the expected share.
        EXPECT_GT(tinted, sparks / 3) << kind->name;
    }
}

TEST_F(PowerUpTest, ThePoolReturnVolumeKnowsPowerUpsByTheirTag) {
    for (const engine::Template* kind :
         {&scenes::DamagePowerUpTemplate(), &scenes::SpeedShotPowerUpTemplate(),
          &scenes::MultiShotPowerUpTemplate()}) {
        track::pools::PooleableGameObjectPool<player::PlaceablePowerUp> pool(*kind);
        player::PlaceablePowerUp* rented = pool.Rent();
        ASSERT_NE(rented, nullptr);
        Away(*rented);
        EXPECT_TRUE(rented->gameObject().CompareTag("PowerUP"));
        auto& volume = engine::GameObject::Create("ReturnVolume")
                           .AddComponent<track::pools::CollectablesPoolReturnableCollider>();
        // No pick-up and no frame before this call: meeting the volume is enough to send a
        // power-up back, whether or not it was taken.
        volume.OnTriggerEnter(*rented->gameObject().GetComponent<engine::BoxCollider>());
        EXPECT_FALSE(pool.IsRented(*rented)) << kind->name;
    }
}

TEST_F(PowerUpTest, ARenewedControllerGetsTheAuraAtThePickUp) {
    auto& damage = Make<DamagePowerUp>(scenes::DamagePowerUpTemplate());
    // A new controller, as entering the main menu makes: this kind is not in it yet.
    assets.Player.Reset();
    // Making the power-up registered its aura with the old controller, and that registration is
    // gone with it. The pick-up has to notice this and register again.
    EXPECT_FALSE(Controller().HasPowerUp(DamagePowerUp::NAME));
    const float base = Damage();
    PickUp(damage);
    // The missing-effect message would mean that the aura was asked to play before it was
    // registered.
    EXPECT_FALSE(t.HasLog("No se encontró el efecto:"));
    ASSERT_NE(Aura(DamagePowerUp::NAME), nullptr);
    EXPECT_TRUE(Aura(DamagePowerUp::NAME)->IsPlaying());
    EXPECT_FLOAT_EQ(Damage(), 3 * base);
    StepSeconds(8.1f);
    EXPECT_FLOAT_EQ(Damage(), base);
    EXPECT_FALSE(Aura(DamagePowerUp::NAME)->IsPlaying());
}

TEST_F(PowerUpTest, AKindWithoutAuraRunsWithoutOne) {
    assets.Player.Reset();
    engine::GameObject& go = engine::GameObject::Create("Bare");
    // Inactive while the component is added, so that player and duration are in place before it is
    // switched on.
    go.SetActive(false);
    auto& bare = go.AddComponent<SpeedShotPowerUp>();
    bare.player = &assets.Player;
    bare.duration = 2;
    go.SetActive(true);
    Away(bare);
    const float base = Rate();
    PickUp(bare);
    EXPECT_TRUE(t.HasLog("No se encontró el efecto:Speed"));
    // The missing aura is logged but must not stop the boost. Nothing in this test sets a speed
    // multiplier, and 1.1 still applies.
    EXPECT_FLOAT_EQ(Rate(), base * 1.1f);
    StepSeconds(2.1f);
    EXPECT_FLOAT_EQ(Rate(), base);
}

TEST_F(PowerUpTest, TheCraftTakesItByFlyingThroughAndOnlyOnce) {
    int pickUps = 0;
    // Counts raised pick-up events. The ability count alone could not tell a second pick-up that
    // was ignored from one that was announced but added nothing.
    struct Counter final : engine::EventListener<MMGameEvent> {
        int* n;
        explicit Counter(int* count) : n(count) {}
        engine::ScopedConnection link = engine::EventBus::AddListener<MMGameEvent>(this);
        void OnEvent(const MMGameEvent& e) override {
            if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::PickUpPowerUp))
                ++*n;
        }
    } counter(&pickUps);
    auto& damage = Make<DamagePowerUp>(scenes::DamagePowerUpTemplate());
    // Unlike the tests that call the handler, this one places the power-up on the craft and lets
    // physics find the overlap, which takes stepped frames.
    damage.transform().setPosition(craft->transform().position());
    t.Step(3);
    EXPECT_TRUE(damage.effectActivated());
    EXPECT_EQ(pickUps, 1);
    EXPECT_EQ(craft->StatsManager().abilityCount(), 1u);
    // Out of the empty spot and back in: nothing more.
    damage.transform().setPosition({40, 0, 40});
    // Frames have to pass with the two apart, or physics would see one long overlap instead of a
    // second entry.
    t.Step(3);
    damage.transform().setPosition(craft->transform().position());
    t.Step(3);
    EXPECT_EQ(pickUps, 1);
    // Nine frames, about 0.14 s, have passed since it was first placed here. The one ability is
    // therefore still the first boost and not a second that took over after it ran out.
    EXPECT_EQ(craft->StatsManager().abilityCount(), 1u);
}

TEST_F(PowerUpTest, BlinkingQuickensAndAlternatesTheFadedGradient) {
    engine::GameObject& go = engine::GameObject::Create("Aura");
    auto& ps = go.AddComponent<engine::ParticleSystemComponent>(8);
    ps.system().colorOverLifetime = engine::Gradient({1, 0, 0, 1});
    // Driven directly, without a power-up or a controller; the second argument is the delay before
    // blinking starts.
    player::ParticlesBlinkEffect blink(&ps, 1.0f);
    blink.PlayEffect({0, 0, 0});
    struct Switch {
        float time;
        int count;
        float alpha;
    };
    // One entry per change of the blink count: when it was seen, the new count and the gradient's
    // first alpha at that moment.
    std::vector<Switch> switches;
    int last = 0;
    const float start = engine::Time::time();
    // One physics step per frame, so each switch is seen in the step it happens.
    for (int i = 0; i < 150; ++i) {
        t.StepDelta(0.02f);
        // Polls the counter, so a switch is noted in the frame after which the count differs. Two
        // switches within one frame would merge into one entry, but the shortest gap of 0.2 s
        // spans ten frames.
        if (blink.TimesBlinked() != last) {
            last = blink.TimesBlinked();
            const auto& keys = ps.system().colorOverLifetime.AlphaKeys();
            switches.push_back(
                {engine::Time::time() - start, last, keys.empty() ? 1 : keys[0].alpha});
        }
    }
    // Six switches take at most about 2.42 s even with each gap a step late, and the loop runs for
    // 3 s. The gap checks below read the first five entries.
    ASSERT_GE(switches.size(), 6u);
    // Each gap counts from the step of the switch before, so a gap seen in 0.02 s steps
    // is its length or at most one step more: 0.475 s, then 0.2256 s, then every 0.2 s.
    EXPECT_NEAR(switches[0].time, 1.0f, 0.021f) << "blinking starts after its delay";
    const float gaps[] = {0.475f, 0.2256f, 0.2f, 0.2f};
    for (int i = 0; i < 4; ++i) {
        // The lower bound allows for float rounding only; the upper one adds one 0.02 s step. The
        // 0.475 s gap may thus show as 0.48 s but not as 0.50 s.
        const float gap = switches[i + 1].time - switches[i].time;
        EXPECT_GE(gap, gaps[i] - 0.001f) << i;
        EXPECT_LE(gap, gaps[i] + 0.021f) << i;
    }
    // An odd count means the faded gradient, an even one the original: the second switch shows
    // alpha 1, the third 0.
    for (std::size_t i = 1; i < switches.size(); ++i)
        EXPECT_FLOAT_EQ(switches[i].alpha, switches[i].count % 2 ? 0.0f : 1.0f) << i;
    blink.StopEffect();
    EXPECT_FALSE(blink.IsBlinking());
    // Stopping has to put the original gradient back, even if it falls in a faded phase; otherwise
    // the effect would stay invisible on its next use.
    EXPECT_FLOAT_EQ(ps.system().colorOverLifetime.AlphaKeys()[0].alpha, 1.0f);
}

TEST_F(PowerUpTest, TheLabelFloatsUpGrowsAndFadesAway) {
    auto& speed = Make<SpeedShotPowerUp>(scenes::SpeedShotPowerUpTemplate());
    engine::GameObject* label = speed.displayText.get();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->activeSelf());
    // Noted before the pick-up: the label leaves its parent and moves in world space, so its rise
    // is measured from where the power-up stood.
    const Vector3 at = speed.transform().position();
    PickUp(speed);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(label->transform().parent(), nullptr) << "free of the power-up";
    StepSeconds(0.75f);
    // After 48 frames, or 0.75 s, the label has doubled in size and risen by 4 units, and it is
    // still showing.
    EXPECT_NEAR(label->transform().localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(label->transform().position().y, at.y + 4, 1e-3f);
    EXPECT_TRUE(label->activeSelf());
    // About 1.84 s after the pick-up. The label is switched off as well as faded, so no invisible
    // text is left active.
    StepSeconds(1.1f);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_NEAR(label->GetComponent<engine::TextMesh>()->color.a, 0.0f, 1e-4f);
}

TEST_F(PowerUpTest, TheTrackFindsTheTemplatesByKind) {
    for (const char* kind : {"DamagePowerUp", "SpeedShotPowerUp", "MultiShotPowerUp"}) {
        const engine::Template* found = scenes::PowerUpTemplateByKind(kind);
        ASSERT_NE(found, nullptr) << kind;
        EXPECT_EQ(found->name, kind);
    }
    // An unknown kind gives null and no fallback template, so a caller has to check the result
    // before using it.
    EXPECT_EQ(scenes::PowerUpTemplateByKind("Shield"), nullptr);
}

}  // namespace
}  // namespace player_tests

namespace player_tests {
namespace {

// The on-screen chips of the running boosts: the shipped chips over real pick-ups.
TEST_F(PowerUpTest, EachRunningBoostHasAChipWithItsSecondsLeftStackedInOrder) {
    player::BoostChips& chips = scenes::AddBoostChips();
    // Looks a chip up by kind and returns a reference, so that later checks see its current state.
    // An unknown kind fails the test but still has to return something, hence the first chip; the
    // list must not be empty.
    auto chip = [&](const std::string& kind) -> player::BoostChips::Chip& {
        for (auto& c : chips.chips)
            if (c.kind == kind)
                return c;
        ADD_FAILURE() << kind;
        return chips.chips.front();
    };
    player::BoostChips::Chip& damage = chip(DamagePowerUp::NAME);
    player::BoostChips::Chip& speed = chip(SpeedShotPowerUp::NAME);
    // One frame lets the chips update before they are judged.
    t.Step(1);
    EXPECT_FALSE(damage.root->activeSelf()) << "nothing runs: no chip";
    EXPECT_FALSE(speed.words->activeSelf());

    auto& fast = Make<SpeedShotPowerUp>(scenes::SpeedShotPowerUpTemplate());
    PickUp(fast);
    StepSeconds(2);
    ASSERT_TRUE(speed.root->activeSelf());
    EXPECT_TRUE(speed.words->activeSelf());
    EXPECT_FALSE(damage.root->activeSelf());
    // 8 - 2 = 6 s left, and the bar shows 6 / 8 = 0.75. A frame of 1/64 s is exact in binary, so
    // 128 of them add up to 2 s without drift and the text can be compared exactly.
    EXPECT_EQ(speed.seconds->text, "6.0");
    EXPECT_NEAR(speed.bar->fillAmount, 6.0f / 8.0f, 0.01f);
    const engine::Vector2 top = speed.rect->anchoredPosition();
    EXPECT_EQ(top, chips.firstPosition) << "the only chip takes the first place";

    auto& strong = Make<DamagePowerUp>(scenes::DamagePowerUpTemplate());
    PickUp(strong);
    StepSeconds(1);
    // Damage was taken 2 s after speed, so after one more second it has 8 - 1 = 7 s left and speed
    // 8 - 3 = 5 s. Rows follow the fixed order of kinds, not the order of the pick-ups.
    ASSERT_TRUE(damage.root->activeSelf());
    EXPECT_EQ(damage.seconds->text, "7.0");
    EXPECT_EQ(speed.seconds->text, "5.0");
    EXPECT_EQ(damage.rect->anchoredPosition(), top) << "damage comes first in the order";
    EXPECT_LT(speed.rect->anchoredPosition().y, top.y) << "speed moves down one row";
    EXPECT_EQ(speed.wordsRect->anchoredPosition(), speed.rect->anchoredPosition());

    // In its last three seconds a chip blinks, as the aura does.
    EXPECT_EQ(speed.group->alpha, 1.0f);
    // Both states have to be seen: a chip that merely stayed dim, or never dimmed, would satisfy
    // just one of them.
    bool dimmed = false, lit = false;
    // 192 frames take the speed boost from 5 s left to 2 s left, so about the last second of the
    // loop falls in the blinking stretch.
    for (int i = 0; i < 64 * 3; ++i) {
        t.Step(1);
        const float left =
            player::RunningBoosts::Remaining(SpeedShotPowerUp::NAME, engine::Time::time());
        // Frames outside the last three seconds are skipped, so a full alpha from before the
        // blinking cannot count as lit.
        if (left > 0 && left < 3) {
            dimmed = dimmed || speed.group->alpha < 0.5f;
            lit = lit || speed.group->alpha == 1.0f;
        }
    }
    EXPECT_TRUE(dimmed && lit);

    StepSeconds(2.1f);  // the speed boost is over, damage runs on
    EXPECT_FALSE(speed.root->activeSelf());
    // With speed gone, damage still holds the first place: a chip that ends leaves no gap and
    // moves nothing above it.
    EXPECT_EQ(damage.rect->anchoredPosition(), top);
    // A death ends every boost, and every chip with it.
    GameEventUtil::Raise(GameEventType::DestroyPlayer);
    // DestroyPlayer alone has to end the boosts, without PlayerDestoyed after it. The frame is for
    // the chips, which hide at their next update.
    t.Step(1);
    EXPECT_FALSE(damage.root->activeSelf());
    EXPECT_EQ(player::RunningBoosts::Count(), 0);
}

// Tenths are rounded up, not to the nearest: 7.91 shows as 8.0, where the nearest would be 7.9,
// and 0.04 as 0.1, where the nearest would be 0.0. Exact tenths such as 2.5 stay as they are.
TEST(BoostChipSeconds, TenthsRoundUpAndNeverShowZeroWhileRunning) {
    const std::pair<float, const char*> cases[] = {{8, "8.0"},     {7.96f, "8.0"},   {7.91f, "8.0"},
                                                   {0.04f, "0.1"}, {0.0001f, "0.1"}, {2.5f, "2.5"}};
    for (const auto& [seconds, text] : cases) {
        // The caller supplies the buffer; the texts here need four characters with the terminator.
        char out[8];
        player::BoostChips::FormatSeconds(seconds, out);
        EXPECT_STREQ(out, text) << seconds;
    }
}

}  // namespace
}  // namespace player_tests
