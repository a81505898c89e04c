#include "src/track/MoverBetweenLimits.h"

#include "engine/tweening/TransformTweens.h"

namespace tessvane::track {

void MoverBetweenLimits::StartMoving(float minX, float maxX, float duration, float startTime) {
    sequence.Kill();
    engine::Transform& t = transform();
    const engine::Vector3 p = t.position();
    t.setPosition({minX, p.y, p.z});
    // Pooled cubes sit under a parent at the origin, so local and world x agree.
    sequence = engine::DOLocalMoveX(t, maxX, duration);
    sequence.SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo).Play();
    sequence.Goto(startTime, true);
}

void MoverBetweenLimits::OnDisable() {
    sequence.Kill();
}

}  // namespace tessvane::track
