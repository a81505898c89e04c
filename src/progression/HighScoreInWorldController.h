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
    // The most of the floor's (or the screen's) width the number may take; a long one is
    // drawn smaller.
    static constexpr float MaxShare = 0.9f;

    engine::Ref<engine::TextMesh> highScoreInWorld;
    // Set in the scene; the glide does not follow the track's speed.
    flow::events::FloatVariable* ScrollVelocity = nullptr;
    // Set in the scene: whether this is the first run since the application started
    // (null: it is not).
    const bool* isFirstRun = nullptr;
    // Set in the scene: the layers of the track's floors. Each fit asks the floor under
    // the number (its `player::SegmentUnderCraft`) how wide it is there and keeps that in
    // `floorWidth`; with no mask the width set stays.
    int floorLayerMask = 0;
    // The floor's width where the number lies, in world units, so the scenery beside it
    // hides none of it (0: only the screen bounds it, as where no floor is under it).
    float floorWidth = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnEvent(const flow::events::MMGameEvent& e) override;
    // Every frame: the camera's size follows the screen and the run.
    void LateUpdate() override;

    void SetHighScore();
    void StopLoop();
    // Runs the glide again from its start, unless play has begun.
    void RestartAnimation();
    // Shrinks the text (never past its authored size) until it fits the floor in the main
    // camera's view.
    void FitToScreen();

    bool IsStopped() const { return stopLoops; }

  private:
    // The floor's width under the number now, or 0 where there is none.
    float FloorWidthUnder() const;

    engine::Tweener tweenAnimation;
    bool stopLoops = false;
    // The text's authored size, taken at start.
    float fullSize = 0;
    bool fontMissing = false;
    engine::ScopedConnection gameEvents;
};

}  // namespace tessvane::progression
