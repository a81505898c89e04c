/*
 * Moves the craft sideways from input, keeps it between the floor's sides and nearby obstacles,
 * and rolls its model. Start subscribes to the movement stream, and each non-zero step goes to
 * UpdatePlayerPosition, which settles the segment under the craft, limits the new x and then tilts
 * the model by the distance really moved. Update works against that tilt, turning the roll back to
 * level frame by frame. The cached segment and nextCheckPositionZ carry over between steps, so
 * most of the ground lookup is skipped. Awake has to run first, because it builds the layer masks
 * the rays use.
 */
#include "src/player/PlayerController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/tweening/TransformTweens.h"
#include "src/player/CameraUtils.h"
#include "src/player/InputController.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"

namespace tessvane::player {

engine::Quaternion RotateTowards(const engine::Quaternion& from, const engine::Quaternion& to,
                                 float maxDegreesDelta) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
    // keeps rounding from pushing acos out of its domain.
    const float dot = std::min(std::fabs(glm::dot(from, to)), 1.0f);
    // Below roughly 0.16 degrees apart the turn just finishes, which also keeps a zero angle out
    // of the division below.
    if (dot > 1.0f - 1e-6f)
        return to;
    // The dot product is the cosine of half the angle between the two, so it is doubled.
    const float angle = std::acos(dot) * 2.0f * engine::math::Rad2Deg;
    // With 90 degrees to go and a limit of 40, the fraction is 0.44; a limit beyond the angle is
    // cut to 1 and lands on the target.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegreesDelta / angle)));
}

void PlayerController::Awake() {
    layerMask = engine::LayerMask::GetMask("Obstacles");
    obstaclesLayer = engine::LayerMask::NameToLayer("Obstacles");
    trackSegmentLayer = engine::LayerMask::NameToLayer("Ground");
    // Shifting by a negative layer is undefined, so an unknown layer gives an empty mask; layer 8
    // would give 256.
    trackSegmentLayerMask = trackSegmentLayer >= 0 ? 1 << trackSegmentLayer : 0;
}

void PlayerController::Start() {
    camera = engine::Camera::main();
    InputController* input = InputController::Instance();
    if (!input) {
        engine::Log::Error("PlayerController found no InputController: the craft cannot steer");
        return;
    }
    // The handler holds a bare `this`, so the subscription must end with the component's
    // disabling.
    input->Movement()
        .Where([this](const engine::Vector2& move) {
            if (move.x == 0 && move.y == 0)
                return false;
            const PlayerCharacter* character = Character();
            return character && character->IsPlaying();
        })
        .TakeUntilDisable(*this)
        .Subscribe([this](const engine::Vector2& move) { UpdatePlayerPosition(move); });
}

void PlayerController::Update() {
    PlayerCharacter* character = Character();
    if (character && character->IsPlaying() && character->model)
        RotateToZero(*character->model);
}

PlayerCharacter* PlayerController::Character() const {
    return player ? player->get() : nullptr;
}

SegmentUnderCraft* PlayerController::CurrentSegment() const {
    // currentSegment is a plain pointer and can't tell that its object has gone, so it is handed
    // out only while the reference beside it is still set.
    return currentSegmentObject ? currentSegment : nullptr;
}

void PlayerController::UpdatePlayerPosition(engine::Vector2 move) {
    PlayerCharacter* character = Character();
    if (!character) {
        currentSegmentObject = nullptr;
        currentSegment = nullptr;
        return;
    }
    engine::Transform& t = character->transform();
    const engine::Vector3 lastPosition = t.position();
    // The step is subtracted later on, so a positive move.x lowers the world x: 0.5 moves the
    // craft by -0.6 at the default multiplier.
    const float deltaX = movementMultiplier * move.x;
    // With no ground the craft has just been destroyed, so nothing below may move or tilt it.
    if (!SetCurrentSegment(*character, lastPosition))
        return;
    const engine::Vector3 position(CalculateXInsideBounds(*character, deltaX), lastPosition.y,
                                   lastPosition.z);
    t.setPosition(position);
    // The limited position is used, so a craft held at a bound gets no roll from pushing further.
    if (character->model)
        Tilt(*character->model, lastPosition, position);
}

bool PlayerController::SetCurrentSegment(PlayerCharacter& character, engine::Vector3 p) {
    // Short of the segment's end the cached answer stands. Reset puts the limit at 0, which fails
    // this test for a craft at z 0 or beyond.
    if (CurrentSegment() && p.z < nextCheckPositionZ)
        return true;
    const SegmentUnderCraft* previous = CurrentSegment();
    const int previousLanes = previous ? previous->GetLanesCount() : 0;
    std::array<engine::RaycastHit, 8> hits;
    // The ray starts 2 units above the craft, so a floor level with its origin is still below the
    // start.
    const int count = engine::Physics::RaycastNonAlloc({p.x, p.y + 2, p.z}, {0, -10, 0}, hits,
                                                       RayLength, trackSegmentLayerMask);
    if (count == 0) {
        character.DestroyPlayer();
        engine::Log::Error("No se encontro el segmento debajo del player");
        return false;
    }
    const engine::Collider* ground = hits[0].collider;
    if (ground && ground->gameObject().layer() == trackSegmentLayer) {
        currentSegment = ground->gameObject().GetComponentInParent<SegmentUnderCraft>();
        // The interface is not itself a Component, so this casts across to the object's other
        // base. If that fails the reference is null, and CurrentSegment reports no segment.
        currentSegmentObject = dynamic_cast<engine::Component*>(currentSegment);
        if (currentSegment)
            nextCheckPositionZ = currentSegment->GetEndPosition().z;
    }
    const SegmentUnderCraft* now = CurrentSegment();
    if (previous && now && previousLanes > now->GetLanesCount())
        MoveCameraOnGroundExpansion(2.0f);
    return true;
}

PlayerBounds PlayerController::CurrentBounds(const PlayerCharacter& character) const {
    // Infinite limits mean no limit at all, which is what remains with neither a segment nor an
    // obstacle in reach.
    float leftBound = -engine::Physics::Infinity;
    float rightBound = engine::Physics::Infinity;
    if (const SegmentUnderCraft* segment = CurrentSegment()) {
        // Where the floor narrows, the lanes at the craft's depth.
        const PlayerBounds floor = segment->FloorBoundsAt(character.transform().position().z);
        leftBound = floor.LeftBound;
        rightBound = floor.RightBound;
    }
    // Each point can only narrow the range, so the nearest obstacle wins: a floor side at -3 and a
    // hit at -1.5 leave -1.5.
    for (const auto& point : character.collisionDetectionPoint) {
        if (!point)
            continue;
        const engine::Vector3 origin = point->position();
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(origin, leftCollisionRayDirection, RayLength, layerMask, &hit))
            leftBound = std::max(leftBound, hit.point.x);
        if (engine::Physics::Raycast(origin, rightCollisionRayDirection, RayLength, layerMask,
                                     &hit))
            rightBound = std::min(rightBound, hit.point.x);
    }
    return {leftBound, rightBound};
}

float PlayerController::CalculateXInsideBounds(const PlayerCharacter& character,
                                               float deltaX) const {
    // The current x is read from the transform, so this has to run before the new position is
    // written.
    return CurrentBounds(character).Clamp(character.transform().position().x - deltaX,
                                          character.Bounds().extents.x);
}

void PlayerController::Tilt(engine::Transform& model, engine::Vector3 lastPosition,
                            engine::Vector3 position) {
    // Sliding 0.5 units towards lower x asks for a roll of 45 degrees at the default intensity.
    float roll = (lastPosition.x - position.x) * tiltIntensity;
    // A zero roll would become a target and level the model by up to maxDegreesDelta at once;
    // levelling is left to Update.
    if (roll == 0)
        return;
    // A flick of more than half a turn's worth would be taken the short way round and
    // bank the craft against the slide; the result is the same for any larger request.
    roll = std::clamp(roll, -179.0f, 179.0f);
    const engine::Quaternion current = model.localRotation();
    const engine::Vector3 e = engine::math::ToEuler(current);
    const engine::Quaternion target = engine::math::Euler(e.x, e.y, roll);
    model.setRotation(RotateTowards(current, target, maxDegreesDelta));
    float z = model.eulerAngles().z;
    // Euler angles can read 350 for a roll of -10. Without this, the clamp below would turn that
    // into a full roll to the other side.
    if (z > 180)
        z -= 360;
    z = std::clamp(z, -maxDegreesDelta, maxDegreesDelta);
    // Only the roll is kept; local pitch and yaw go back to zero.
    model.setLocalEulerAngles({0, 0, z});
}

void PlayerController::RotateToZero(engine::Transform& t) {
    const engine::Quaternion r = t.rotation();
    const engine::Vector3 e = engine::math::ToEuler(r);
    const engine::Quaternion level = engine::math::Euler(e.x, e.y, 0);
    // Scaling by the frame time makes the speed independent of frame rate: a frame of 0.02 s takes
    // off at most 2.6 degrees.
    t.setRotation(RotateTowards(r, level, LevellingSpeed * engine::Time::deltaTime()));
}

void PlayerController::MoveCameraOnGroundExpansion(float duration) {
    if (!camera)
        camera = engine::Camera::main();
    if (!camera || !camera->orthographic)
        return;
    // The parent is moved, leaving the camera's own local position alone; a camera without a
    // parent stays put.
    engine::Transform* rig = camera->transform().parent();
    if (!rig)
        return;
    // The next move is relative, so a running one must first reach its end, or the rest of its
    // offset would be lost.
    cameraMove.Complete();
    cameraMove = engine::DOLocalMove(*rig, {0, 2.5f, -4}, duration)
                     .SetRelative()
                     .OnUpdate([this] { PlaceShotsDestroyer(); })
                     .SetLink(*this);
}

void PlayerController::PlaceShotsDestroyer() {
    engine::Transform* destroyer =
        ShotsDestroyerCollider ? ShotsDestroyerCollider->Value.get() : nullptr;
    if (!destroyer || !camera)
        return;
    const engine::Vector3 p = destroyer->position();
    // Only the depth follows the top of the view, and x and y stay as placed.
    destroyer->setPosition(
        {p.x, p.y, CameraUtils::ScreenMiddleTopToWorldGroundPosition(*camera).z});
}

}  // namespace tessvane::player
