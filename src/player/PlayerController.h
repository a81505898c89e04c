#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tweening/Tween.h"
#include "src/flow/events/AbstractVariable.h"
#include "src/player/PlayerBounds.h"
#include "src/player/SegmentUnderCraft.h"

namespace tessvane::track {
class TrackSegment;
}

namespace tessvane::player {

class PlayerCharacter;
class PlayerVariable;

// Applies the sideways steps of the input to the live craft, within the lanes of the
// segment under it and short of the cubes beside it, and banks the model while it slides.
//
// The segment under the craft is looked for again only when the craft passes the end of
// the current one (or after Reset): no ground there is a death.
class PlayerController : public engine::Behaviour {
  public:
    static constexpr float RayLength = 7.0f;
    // Degrees per second at which the roll goes back to level.
    static constexpr float LevellingSpeed = 130.0f;

    PlayerVariable* player = nullptr;
    flow::events::TransformVariable* ShotsDestroyerCollider = nullptr;
    float movementMultiplier = 1.2f;
    // Degrees of roll per world unit of step.
    float tiltIntensity = 90.0f;
    // Largest roll change per step, and largest roll.
    float maxDegreesDelta = 40.0f;
    engine::Vector3 leftCollisionRayDirection{-7, 0, 0};
    engine::Vector3 rightCollisionRayDirection{7, 0, 0};

    void UpdatePlayerPosition(engine::Vector2 move);
    // The next step looks for the segment under the craft again (after a respawn).
    void Reset() { nextCheckPositionZ = 0; }
    // One frame of levelling.
    static void RotateToZero(engine::Transform& playerTransform);

    // The lateral limits for the craft now, before its half width is taken off.
    PlayerBounds CurrentBounds(const PlayerCharacter& character) const;
    SegmentUnderCraft* CurrentSegment() const;
    float NextCheckPositionZ() const { return nextCheckPositionZ; }

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    PlayerCharacter* Character() const;
    // False when there is no ground under the craft (it is then destroyed).
    bool SetCurrentSegment(PlayerCharacter& character, engine::Vector3 position);
    float CalculateXInsideBounds(const PlayerCharacter& character, float deltaX) const;
    void Tilt(engine::Transform& model, engine::Vector3 lastPosition, engine::Vector3 position);
    void MoveCameraOnGroundExpansion(float duration);
    void PlaceShotsDestroyer();

    int layerMask = 0;
    int obstaclesLayer = -1;
    int trackSegmentLayer = -1;
    int trackSegmentLayerMask = 0;
    // The segment's object tells whether the segment is still there.
    engine::Ref<engine::Component> currentSegmentObject;
    SegmentUnderCraft* currentSegment = nullptr;
    float nextCheckPositionZ = 0;
    engine::Ref<engine::Camera> camera;
    engine::Tweener cameraMove;
};

// Turns `from` towards `to` by at most `maxDegreesDelta`, never past `to`.
engine::Quaternion RotateTowards(const engine::Quaternion& from, const engine::Quaternion& to,
                                 float maxDegreesDelta);

}  // namespace tessvane::player
