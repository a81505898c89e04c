/*
 * Shows the saved best score as text in the world, glides it to a fixed depth and keeps it narrow
 * enough for the view. Start decides whether it is shown, sets the text and fits it, then creates
 * the glide; LateUpdate fits it again as the camera and the number move. The start-of-play events,
 * heard only while the component is enabled, lead to StopLoop. Its flag is never cleared here, so
 * from then on RestartAnimation does nothing.
 */
#include "src/progression/HighScoreInWorldController.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tweening/TransformTweens.h"
#include "src/flow/events/GameEventUtil.h"
#include "src/player/SegmentUnderCraft.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/ScoreUtil.h"

namespace tessvane::progression {

void HighScoreInWorldController::Start() {
    // On the first run no glide is made and fullSize stays 0, which makes a later FitToScreen
    // return at once.
    if (isFirstRun && *isFirstRun) {
        gameObject().SetActive(false);
        return;
    }
    // Must be read before the first FitToScreen, which overwrites text->size; read later, a
    // shrunken size would pass for the authored one.
    if (engine::TextMesh* text = highScoreInWorld.get())
        fullSize = text->size;
    SetHighScore();
    FitToScreen();
    // Kept after it ends so that RestartAnimation can run it again.
    tweenAnimation = engine::DOMoveZ(transform(), TargetZ, MoveDuration)
                         .SetEase(engine::Ease::OutCubic)
                         .SetAutoKill(false);
}

void HighScoreInWorldController::SetHighScore() {
    const DataPersistence* persistence = DataPersistence::Instance();
    const int best = persistence ? persistence->Data().HighScore : 0;
    // Covers both no best score yet and no DataPersistence, which counts as 0.
    if (best == 0) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    if (engine::TextMesh* text = highScoreInWorld.get())
        text->text = ScoreUtil::FormatNumber(best);
}

void HighScoreInWorldController::LateUpdate() {
    FitToScreen();
}

void HighScoreInWorldController::FitToScreen() {
    engine::TextMesh* text = highScoreInWorld.get();
    const engine::Camera* camera = engine::Camera::main();
    if (!text || !camera || fullSize <= 0 || text->text.empty() || fontMissing)
        return;
    if (!text->font) {
        // The face the text would load when first drawn, so the measure matches the drawing.
        text->font = engine::Font::Default(true);
        if (!text->font) {
            // Remembered so that a missing font is looked for once, not again every frame.
            fontMissing = true;
            return;
        }
    }
    const engine::Transform& t = text->transform();
    // Both ends of a span across the track through the camera: its drawn width at this depth.
    const auto drawnWidth = [&](float width, bool local) {
        const engine::Vector3 half(width * 0.5f, 0, 0);
        const engine::Vector3 at = t.position();
        // A local span goes through the text's transform, so its scale and rotation count; a world
        // span is laid along the world x axis at the text's position.
        const engine::Vector3 left = local ? t.TransformPoint(-half) : at - half;
        const engine::Vector3 right = local ? t.TransformPoint(half) : at + half;
        return glm::length(
            glm::vec2(camera->WorldToScreenPoint(right) - camera->WorldToScreenPoint(left)));
    };
    // Asked again at each fit, as the number may have moved over another segment. An answer of 0
    // lifts the floor limit and leaves the screen's.
    if (floorLayerMask != 0)
        floorWidth = FloorWidthUnder();
    float room = static_cast<float>(camera->pixelWidth());
    if (floorWidth > 0)
        room = std::min(room, drawnWidth(floorWidth, false));
    room *= MaxShare;
    // Measured at fullSize rather than the current size, so shrinking does not build up from frame
    // to frame and the text grows back when there is room.
    const float drawn =
        drawnWidth(text->font->Measure(text->text, fullSize, text->lineSpacing).x, true);
    // With fullSize 10, a screen 400 pixels wide and a floor drawn 300 wide, room is 300 * 0.9 =
    // 270; a number drawn 360 wide gets size 10 * 270 / 360 = 7.5. The division is reached only
    // when drawn exceeds room, so drawn is not zero.
    text->size = drawn > room ? fullSize * room / drawn : fullSize;
}

float HighScoreInWorldController::FloorWidthUnder() const {
    const engine::Vector3 at = transform().position();
    std::array<engine::RaycastHit, 1> hits;
    // The ray starts 2 units above the number and reaches 10 down, to 8 below it, so a floor level
    // with the number is still hit. Triggers are ignored.
    const int count =
        engine::Physics::RaycastNonAlloc({at.x, at.y + 2, at.z}, {0, -1, 0}, hits, 10.0f,
                                         floorLayerMask, engine::QueryTriggerInteraction::Ignore);
    const engine::Collider* floor = count > 0 ? hits[0].collider : nullptr;
    const auto* segment =
        floor ? floor->gameObject().GetComponentInParent<player::SegmentUnderCraft>() : nullptr;
    if (!segment)
        return 0;
    const player::PlayerBounds sides = segment->FloorBoundsAt(at.z);
    return std::max(0.0f, sides.RightBound - sides.LeftBound);
}

void HighScoreInWorldController::OnEnable() {
    gameEvents = engine::EventBus::AddListener<flow::events::MMGameEvent>(this);
}

void HighScoreInWorldController::OnDisable() {
    gameEvents.Disconnect();
}

void HighScoreInWorldController::OnDestroy() {
    // With auto-kill off, the glide does not go away by itself when it ends, so it is ended here.
    tweenAnimation.Kill();
}

void HighScoreInWorldController::OnEvent(const flow::events::MMGameEvent& e) {
    using flow::events::GameEventType;
    using flow::events::GameEventUtil;
    if (e.EventName == GameEventUtil::ToGameEventString(GameEventType::StartPlaying) ||
        e.EventName == GameEventUtil::ToGameEventString(GameEventType::StartPlayingSecondChance))
        StopLoop();
}

void HighScoreInWorldController::StopLoop() {
    stopLoops = true;
    // Paused rather than completed, so the number stays where the glide had brought it instead of
    // jumping to TargetZ.
    tweenAnimation.Pause();
}

void HighScoreInWorldController::RestartAnimation() {
    if (!stopLoops)
        tweenAnimation.Restart();
}

}  // namespace tessvane::progression
