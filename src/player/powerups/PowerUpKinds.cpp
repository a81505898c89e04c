#include "engine/core/Log.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/powerups/DamagePowerUp.h"
#include "src/player/powerups/MultiShotPowerUp.h"
#include "src/player/powerups/SpeedShotPowerUp.h"

namespace tessvane::player {

using flow::events::GameEventType;
using flow::events::GameEventUtil;

void DamagePowerUp::ApplyEffect() {
    currentAbility = std::make_unique<DamageIncrease>(static_cast<float>(damageMultiplier));
    if (PlayerCharacter* c = GetCurrentPlayer())
        c->StatsManager().AddAbility(currentAbility.get());
}

void DamagePowerUp::ReverseEffect() {
    if (PlayerCharacter* c = GetCurrentPlayer())
        c->StatsManager().RemoveAbility(currentAbility.get());
}

void SpeedShotPowerUp::ApplyEffect() {
    currentAbility = std::make_unique<SpeedIncrease>(speedMultiplier);
    if (PlayerCharacter* c = GetCurrentPlayer())
        c->StatsManager().AddAbility(currentAbility.get());
}

void SpeedShotPowerUp::ReverseEffect() {
    engine::Log::Info("Removing speed ability");
    if (PlayerCharacter* c = GetCurrentPlayer())
        c->StatsManager().RemoveAbility(currentAbility.get());
}

void MultiShotPowerUp::InstantiatePowerUpFX() {
    MultiShotPowerUp* previous = lastMultishotPickedUp.get();
    lastMultishotPickedUp = this;
    // No longer the last one: its stop raises nothing.
    if (previous && previous != this)
        previous->StopEffect();
    PowerUp::InstantiatePowerUpFX();
}

void MultiShotPowerUp::ApplyEffect() {
    if (lastMultishotPickedUp.get() == this)
        GameEventUtil::Raise(GameEventType::StartTripleShot);
}

void MultiShotPowerUp::ReverseEffect() {
    if (lastMultishotPickedUp.get() == this)
        GameEventUtil::Raise(GameEventType::StopTripleShot);
}

}  // namespace tessvane::player
