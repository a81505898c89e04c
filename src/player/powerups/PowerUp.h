#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/events/EventBus.h"
#include "engine/render/Gradient.h"
#include "engine/rx/Disposable.h"
#include "src/flow/events/GameEventType.h"
#include "src/player/IPlayableEffect.h"
#include "src/player/PlayerStats.h"
#include "src/player/powerups/PlaceablePowerUp.h"
#include "src/track/pools/PoolableObjectHelper.h"

namespace tessvane::player {

class PlayerCharacter;
class PlayerVariable;
class PlayerPowerUpFXController;

// A collectable on the track that boosts the craft for `duration` seconds of game time
// once flown through. The boost outlives the pick-up body: the power-up goes back to its
// pool when its burst ends, while the boost runs on. A pooled power-up may be rented and
// taken again meanwhile: each pick-up is a boost of its own, on its own timer, so stacking
// does not depend on which instance a segment rents. Every running boost ends when the
// craft dies, by a cube (DestroyPlayer) or by leaving the ground (PlayerDestoyed).
//
// Set these fields in the template, before the object wakes: the aura and the
// burst are made in Awake, and a player variable must be given by then.
class PowerUp : public player::PlaceablePowerUp,
                public engine::EventListener<flow::events::MMGameEvent> {
  public:
    static inline const std::string PLAYER_TAG = "Player";

    // Set by the template.
    engine::Ref<engine::GameObject> displayText;
    float duration = 10.0f;
    engine::Ref<engine::GameObject> objectToDeactivateAfterPickup;
    engine::Template pickupEffect;
    std::optional<engine::Gradient> powerUpPickUpColor;
    PlayerVariable* player = nullptr;
    engine::Template powerUpFX;
    engine::AudioClipPtr SoundFX;
    float timeBeforeBlink = 3.0f;

    virtual std::string GetPowerUpName() const = 0;

    engine::rx::Observable<player::PlaceablePowerUp*> WhenReadyToReturn() override;
    void ReturnToPool() override;

    // Ends its running boosts early (death, or a newer multi-shot).
    void StopEffect();
    PlayerCharacter* GetCurrentPlayer() const;
    void Init();

    bool effectActivated() const { return !boosts.empty(); }
    int runningBoosts() const { return static_cast<int>(boosts.size()); }
    IPlayableEffect* PickupEffectInstance() const { return pickupEffectInstance; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnEvent(const flow::events::MMGameEvent& e) override;

  protected:
    // What one pick-up gave, until its own time is up.
    struct Boost {
        std::uint64_t id = 0;
        std::unique_ptr<PlayerAbility> ability;
        engine::rx::Subscription cancelablePowerUp;
    };

    virtual void DestroyPowerUpFX(Boost& boost);
    virtual void InstantiatePowerUpFX(Boost& boost);
    virtual bool CanStartPowerUpEffect() { return true; }
    virtual void ReverseEffect(Boost& boost) = 0;
    virtual void ApplyEffect(Boost& boost) = 0;
    virtual void FinishPowerUp() {}

    PlayerPowerUpFXController* Controller() const;

  private:
    void RegisterAura();
    void MakePickupBurst();
    void StartPickUpSequence();
    void EndBoost(std::uint64_t id);
    void PlayPickupBurst();
    bool BurstEndedForThisRent() const;
    void DisplayPowerUpText();
    void SetBodyVisible(bool visible);

    engine::rx::CompositeDisposable disposables;
    std::vector<Boost> boosts;
    // GetPowerUpName() once: the running boosts' list refers to it.
    std::string kindName;
    static inline std::uint64_t lastBoostId = 0;
    IPlayableEffect* pickupEffectInstance = nullptr;
    engine::Ref<engine::GameObject> pickupEffectObject;
    std::optional<track::pools::PoolableObjectHelper<player::PlaceablePowerUp>> poolableHelper;
    engine::ScopedConnection gameEvents;
    // Taken since it was last placed: flying back into the empty spot gives nothing.
    bool pickedUp = false;
    // Counts the rents (each one enables the object). A burst may outlast its rent, the
    // instance going back early and out again; the end of that burst must not send the
    // new placement back, so it only counts for the rent it was played in (0: none).
    std::uint64_t rentGeneration = 0;
    std::uint64_t burstRent = 0;
};

}  // namespace tessvane::player
