#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/rx/Subjects.h"

namespace tessvane::player {

// Turns slides of the primary pointer into sideways steps on the ground. While the
// pointer is held it emits one step per frame, after every frame update.
class InputController : public engine::Behaviour {
  public:
    // The current engine's, set when it wakes; null once it is destroyed.
    static InputController* Instance();

    // World units on the ground per screen pixel along x.
    float screenToWorldRatioX = 0;
    engine::Vector3 lastTouch{0, 0, 0};

    // One value per frame while the pointer is held: (step x in world units, 0).
    engine::rx::Observable<engine::Vector2> Movement() const { return movement; }
    // The step from the last position to the pointer now.
    engine::Vector2 GetDeltaMove() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    bool MeasureScreenToWorldRatio();

    engine::Ref<engine::Camera> camera;
    engine::rx::Subject<engine::Vector2> movement;
    bool sliding = false;
};

}  // namespace tessvane::player
