#include "engine/core/Log.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/powerups/DamagePowerUp.h"
#include "src/player/powerups/MultiShotPowerUp.h"
#include "src/player/powerups/SpeedShotPowerUp.h"

namespace tessvane::player {

using flow::events::GameEventType;
using flow::events::GameEventUtil;

void DamagePowerUp::ApplyEffect(Boost& boost) {
    boost.ability = std::make_unique<DamageIncrease>(static_cast<float>(damageMultiplier));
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

void MultiShotPowerUp::InstantiatePowerUpFX(Boost& boost) {
    MultiShotPowerUp* previous = lastMultishotPickedUp.get();
    lastMultishotPickedUp = this;
    lastMultishotBoost = boost.id;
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
