#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/events/EventBus.h"
#include "engine/physics/AABB.h"
#include "src/flow/events/GameEventType.h"
#include "src/player/IPlayableEffect.h"
#include "src/player/PlayerStatsManager.h"
#include "src/player/effects/AnimatorVfx.h"

namespace tessvane::player {

class AutoShooter;
class PlayerParameters;

// The craft. Cubes kill it, power-ups touch it, the movement code slides it and it
// carries the shooters. Its combat numbers come from the player's parameters through its
// own stats manager, which lives exactly as long as the craft; a craft is never reused
// after its death.
class PlayerCharacter : public engine::Behaviour,
                        public engine::EventListener<flow::events::MMGameEvent> {
  public:
    // The celebration's trigger, and the event of its animation that flips the craft.
    static inline const std::string NewHighScoreTrigger = "newHighScore";
    static inline const std::string FlipEvent = "flip";

    // Hidden until the craft starts playing.
    engine::Ref<engine::GameObject> trail;
    // Where the side rays of the movement code start.
    std::vector<engine::Ref<engine::Transform>> collisionDetectionPoint;
    // The visible model, banked while sliding.
    engine::Ref<engine::Transform> model;
    // The model's parent, which the pick-up flip moves.
    engine::Ref<engine::Transform> PivotTransform;
    PlayerParameters* Parameters = nullptr;
    engine::AudioClipPtr playerDestoyedSound;
    // Optional: played when the run passes the best score; its "flip" event flips the craft.
    engine::Ref<AnimatorVfx> newHighScoreVfx;
    // Set by the run at each start and each second chance.
    std::function<void()> OnPlayerDestroyed;

    // World box of the craft's collider, as it was when the craft was made.
    const engine::AABB& Bounds() const { return bounds; }
    bool IsPlaying() const { return isPlaying; }
    PlayerStatsManager& StatsManager();
    AutoShooter* GetAutoShooter();
    IPlayableEffect* playerDestroyedFx() const;

    // Trail on, shooting, accelerating forward.
    void StartPlaying();
    // The death: stops shooting, plays the effect and sound, removes the craft, tells the
    // run and then everyone else (PlayerDestoyed).
    void DestroyPlayer();
    // The 0.5 s flip of a pick-up; ends where it began.
    void RotateEffect();
    // The new-best celebration, when the craft has one.
    void CelebrateNewHighScore();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnEvent(const flow::events::MMGameEvent& e) override;

  private:
    engine::AABB bounds;
    bool isPlaying = false;
    bool destroyed = false;
    engine::Ref<AutoShooter> autoShooter;
    engine::Ref<engine::GameObject> destroyedFxObject;
    IPlayableEffect* destroyedFx = nullptr;
    std::unique_ptr<PlayerStatsManager> statsManager;
    engine::ScopedConnection gameEvents;
};

}  // namespace tessvane::player
