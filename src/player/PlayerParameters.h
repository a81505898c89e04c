#pragma once

#include "engine/core/Template.h"
#include "engine/rx/ReactiveProperty.h"
#include "src/flow/events/AbstractVariable.h"

namespace tessvane::player {

class PlayerVariable;

// How hard the craft hits and how fast it fires at its bought levels. A shared asset.
class PlayerParameters {
  public:
    // Both notify whenever they are set; start empty (0).
    engine::rx::ReactiveProperty<float> DamageMultiplier{
        0.0f, engine::rx::ReactivePropertyMode::EverySet};
    engine::rx::ReactiveProperty<float> SpeedMultiplier{0.0f,
                                                        engine::rx::ReactivePropertyMode::EverySet};
    PlayerVariable* Player = nullptr;
    flow::events::FloatVariable* ScrollVelocity = nullptr;
    engine::Template PlayerDestroyedFxPrefab;
    flow::events::FloatVariable* baseFireRate = nullptr;

    void SetDamageMultiplierByLevel(int shootingPowerLevel);
    // 2L + 2(L div 3) + 1: every third level adds more. Saturates at the ends of int.
    static int GetDamageMultiplierForLevel(int shootingPowerLevel);
    void SetSpeedMultiplierByLevel(int shootingSpeedLevel);
    // baseFireRate x (1 + 0.1 L), unbounded here.
    float GetSpeedMultiplierForLevel(int shootingSpeedLevel) const;
};

// The stage and the damage figures the track is tuned against. A shared asset.
class GameParameters {
  public:
    PlayerParameters* playerParameters = nullptr;
    flow::events::IntegerVariable* CurrentStage = nullptr;
    flow::events::FloatVariable* MaxSafeTime = nullptr;
    flow::events::FloatVariable* BaseDamagePerSecond = nullptr;

    float SafeTime() const;
    // Snapshot of the live craft's damage per second (0 with no craft).
    void SetCurrentAsBaseDamagePerSecond();
    float CalculateCurrentDamagePerSecond() const;
    float CalculateDamagePerSecond(int powerLevel, int speedLevel) const;
    // True once the snapshot beats what a fresh craft would deal.
    bool PlayerDidUpgrade() const;
};

}  // namespace tessvane::player
