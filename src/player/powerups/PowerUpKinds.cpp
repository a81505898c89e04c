/*
 * Gives the three kinds of boost their effects. Damage and speed hand an ability to the craft's
 * stats and take the same one out again at the end, while multi-shot raises start and stop events.
 * Only the newest multi-shot boost may raise them, so InstantiatePowerUpFX, which records the
 * newest, has to run before ApplyEffect.
 */
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/powerups/DamagePowerUp.h"
#include "src/player/powerups/MultiShotPowerUp.h"
#include "src/player/powerups/SpeedShotPowerUp.h"

namespace tessvane::player {

using flow::events::GameEventType;
using flow::events::GameEventUtil;

namespace {

// The engine's newest multi-shot pick-up: the instance, and which of its boosts (the same
// pooled instance may be taken again while its earlier boost runs).
struct LastMultishot {
    engine::Ref<MultiShotPowerUp> lastMultishotPickedUp;
    std::uint64_t lastMultishotBoost = 0;
};

// Kept in the current engine's services and not in a plain static, so a new engine does not
// inherit the last pick-up.
LastMultishot& Last() {
    return engine::Engine::CurrentServices().Get<LastMultishot>();
}

}  // namespace

void DamagePowerUp::ApplyEffect(Boost& boost) {
    boost.ability = std::make_unique<DamageIncrease>(static_cast<float>(damageMultiplier));
    // The boost owns the ability and the stats manager gets a bare pointer, so ReverseEffect must
    // take it out before the boost is destroyed.
    if (PlayerCharacter* c = GetCurrentPlayer())
        c->StatsManager().AddAbility(boost.ability.get());
}

void DamagePowerUp::ReverseEffect(Boost& boost) {
    if (PlayerCharacter* c = GetCurrentPlayer())
        c->StatsManager().RemoveAbility(boost.ability.get());
}

void SpeedShotPowerUp::ApplyEffect(Boost& boost) {
    boost.ability = std::make_unique<SpeedIncrease>(speedMultiplier);
    if (PlayerCharacter* c = GetCurrentPlayer())
        c->StatsManager().AddAbility(boost.ability.get());
}

void SpeedShotPowerUp::ReverseEffect(Boost& boost) {
    engine::Log::Info("Removing speed ability");
    if (PlayerCharacter* c = GetCurrentPlayer())
        c->StatsManager().RemoveAbility(boost.ability.get());
}

MultiShotPowerUp* MultiShotPowerUp::LastMultishotPickedUp() {
    return Last().lastMultishotPickedUp.get();
}

// The instance alone is not enough: after a second pick-up of the same instance, its older boost
// must fail this test.
bool MultiShotPowerUp::IsLast(const Boost& boost) const {
    const LastMultishot& last = Last();
    return last.lastMultishotPickedUp.get() == this && last.lastMultishotBoost == boost.id;
}

void MultiShotPowerUp::InstantiatePowerUpFX(Boost& boost) {
    // The record changes before the older boost is stopped. With boost 7 running and 8 just taken,
    // the record says 8, so reversing 7 raises no StopTripleShot and the triple shot carries on.
    LastMultishot& last = Last();
    MultiShotPowerUp* previous = last.lastMultishotPickedUp.get();
    last.lastMultishotPickedUp = this;
    last.lastMultishotBoost = boost.id;
    // No longer the last one, even when it is this very instance taken again: its stop
    // raises nothing.
    if (previous)
        previous->StopEffect();
    PowerUp::InstantiatePowerUpFX(boost);
}

void MultiShotPowerUp::ApplyEffect(Boost& boost) {
    if (IsLast(boost))
        GameEventUtil::Raise(GameEventType::StartTripleShot);
}

void MultiShotPowerUp::ReverseEffect(Boost& boost) {
    if (IsLast(boost))
        GameEventUtil::Raise(GameEventType::StopTripleShot);
}

}  // namespace tessvane::player
