#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/EventBus.h"
#include "engine/render/TextMesh.h"
#include "engine/tweening/Tween.h"
#include "src/flow/events/AbstractVariable.h"
#include "src/flow/events/GameEventType.h"

namespace tessvane::progression {

// The player's best score written in the world, on the track ahead: it glides forward
// while the player gets ready and stays where it is once play begins. Not shown on the
// first run since the application started, nor before there is a best score.
class HighScoreInWorldController final : public engine::Behaviour,
                                         public engine::EventListener<flow::events::MMGameEvent> {
  public:
    static constexpr float TargetZ = 22.0f;
    static constexpr float MoveDuration = 4.0f;

    engine::Ref<engine::TextMesh> highScoreInWorld;
    // Set in the scene; the glide does not follow the track's speed.
    flow::events::FloatVariable* ScrollVelocity = nullptr;
    // Set in the scene: whether this is the first run since the application started
    // (null: it is not).
    const bool* isFirstRun = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnEvent(const flow::events::MMGameEvent& e) override;

    void SetHighScore();
    void StopLoop();
    // Runs the glide again from its start, unless play has begun.
    void RestartAnimation();

    bool IsStopped() const { return stopLoops; }

  private:
    engine::Tweener tweenAnimation;
    bool stopLoops = false;
    engine::ScopedConnection gameEvents;
};

}  // namespace tessvane::progression
